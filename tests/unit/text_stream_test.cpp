// The game's writer and reader: what they write and read, and how they fail.

#include "text_in_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using console::endl;
using console::Reader;

// Keeps each piece handed on, so that a test sees where the flushes fell.
class PieceWriter : public console::Writer {
  public:
    std::vector<std::string> pieces;
    bool broken = false;

    PieceWriter() : Writer(buffer_, sizeof buffer_) {}

  protected:
    bool hand_on(std::string_view text) override {
        if (broken) return false;
        pieces.emplace_back(text);
        return true;
    }

  private:
    char buffer_[8]; // small, so that a line outgrows it
};

TEST(Writer, WritesNumbersInDecimal) {
    const struct {
        std::int64_t number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-5, "-5"},
        {9999, "9999"},
        {-2147483648, "-2147483648"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        StringWriter out;
        out << c.number;
        EXPECT_EQ(out.text(), c.text) << c.number;
    }
    StringWriter out;
    out << 42 << ' ' << -1 << '\n';
    EXPECT_EQ(out.text(), "42 -1\n") << "ints and characters";
}

TEST(Writer, HandsOnOnePieceAtEachFlush) {
    PieceWriter out;
    out << "ab" << 'c' << endl << "d";
    EXPECT_EQ(out.pieces, (std::vector<std::string>{"abc\n"}));
    out.flush();
    out.flush();
    EXPECT_EQ(out.pieces, (std::vector<std::string>{"abc\n", "d"})) << "nothing to flush, no piece";
}

TEST(Writer, TextLongerThanItsRoomGoesOnInPieces) {
    PieceWriter out;
    out << "0123456789abcdefghij" << endl;
    EXPECT_EQ(out.pieces, (std::vector<std::string>{"01234567", "89abcdef", "ghij\n"}));
}

// Characters one by one into a buffer with no room left: each goes on in
// the next piece, none dropped.
TEST(Writer, CharactersAtAFullBufferGoOnInTheNextPiece) {
    PieceWriter out;
    out << "0123456" << 'x' << 'y' << 'z' << endl;
    EXPECT_EQ(out.pieces, (std::vector<std::string>{"0123456x", "yz\n"}));
}

// As a stream whose badbit is set: the failure is kept, and nothing after it
// is written.
TEST(Writer, FailsForGoodOnceAPieceCannotBeHandedOn) {
    PieceWriter out;
    out << "seen" << endl;
    out.broken = true;
    out << "lost" << endl;
    EXPECT_FALSE(out);
    out.broken = false;
    out << "after" << 'x' << 12 << "0123456789abcdefghij" << endl;
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out);
    EXPECT_EQ(out.pieces, (std::vector<std::string>{"seen\n"}));
}

TEST(Reader, TakesPeeksAndGivesBack) {
    StringReader in("ab", 1);
    EXPECT_EQ(in.peek(), 'a');
    EXPECT_EQ(in.take(), 'a');
    EXPECT_EQ(in.next(), Reader::end_of_input) << "takes b, then finds the end";
    in.put_back();
    EXPECT_EQ(in.take(), 'b') << "given back across the end of a read";
    EXPECT_EQ(in.take(), Reader::end_of_input);
    EXPECT_EQ(in.next(), Reader::end_of_input);
}

TEST(Reader, GivesBytesAboveAsciiAsTheirValue) {
    StringReader in("\xff\x80");
    EXPECT_EQ(in.take(), 0xff);
    EXPECT_EQ(in.take(), 0x80);
}

// A terminal may have more after Ctrl-D: the end is not kept.
TEST(Reader, LooksAgainAfterTheEnd) {
    StringReader in("1");
    EXPECT_EQ(in.take(), '1');
    EXPECT_EQ(in.peek(), Reader::end_of_input);
    in.type("2");
    EXPECT_EQ(in.take(), '2');
}

// A reader that records how much room each read was given.
class RoomReader : public Reader {
  public:
    std::size_t largest_room = 0;

  protected:
    std::size_t more(char* into, std::size_t room) override {
        largest_room = std::max(largest_room, room);
        std::fill_n(into, room, 'x');
        return room;
    }
};

// A read is never given more room than the reader holds: a read that fills
// it all comes back whole, and the byte before it can still be given back.
TEST(Reader, ReadsNoMoreThanItHolds) {
    RoomReader in;
    for (std::size_t i = 0; i < Reader::capacity; ++i)
        ASSERT_EQ(in.take(), 'x') << "byte " << i;
    EXPECT_EQ(in.largest_room, Reader::capacity);
    EXPECT_EQ(in.take(), 'x') << "the next read";
    in.put_back();
    EXPECT_EQ(in.take(), 'x');
}

} // namespace
