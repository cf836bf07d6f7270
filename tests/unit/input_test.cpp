// The two readers: what they take, and what they leave for the next prompt.

#include "game/game.h"

#include "text_in_memory.h"

#include <gtest/gtest.h>

namespace {

using game::Number;
using Status = Number::Status;

struct Fixture {
    StringReader in;
    StringWriter out;
    game::Session session{in, out};

    explicit Fixture(std::string input, std::size_t piece = StringReader::all_at_once)
        : in(std::move(input), piece) {}
    std::string left() const { return in.left(); }
};

// Input comes as it was typed, or a byte at a time: a character or a number
// cut between two reads is read the same, and a lone sign put back across
// them.
constexpr std::size_t pieces[] = {StringReader::all_at_once, 1};

struct AnswerCase {
    const char* name;
    std::string input;
    std::optional<std::string> answer; // the character taken, whole
    std::string left;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(ReadAnswer, TakesOneCharacterPastBlanks) {
    const AnswerCase& c = GetParam();
    for (const std::size_t piece : pieces) {
        SCOPED_TRACE(piece == 1 ? "a byte at a time" : "all at once");
        Fixture f(c.input, piece);
        const std::optional<game::Character> answer = game::read_answer(f.session);
        EXPECT_EQ(answer ? std::optional<std::string>(answer->text()) : std::nullopt, c.answer);
        EXPECT_EQ(f.left(), c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAnswer,
    testing::Values(AnswerCase{"Alone", "1", "1", ""},
                    AnswerCase{"LeavesTheRestOfTheLine", "12\n", "1", "2\n"},
                    AnswerCase{"LeavesLetters", "2xyz", "2", "xyz"},
                    AnswerCase{"PastEveryKindOfBlank", "\n\n  \t\r\v\fn\n", "n", "\n"},
                    AnswerCase{"FirstLetterOfAWord", "yes", "y", "es"},
                    AnswerCase{"NothingWhenInputIsEmpty", "", std::nullopt, ""},
                    AnswerCase{"NothingWhenOnlyBlanksAreLeft", " \n\t\n", std::nullopt, ""},
                    AnswerCase{"TheCodeThatMeansNoAnswer", "\x1e", "\x1e", ""}));

// One keypress is one answer, however many bytes UTF-8 writes it in: the
// whole character is taken, and only bytes that do continue it.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ReadAnswer,
    testing::Values(
        AnswerCase{"CyrillicLetter", "\xd0\xb5\n", "\xd0\xb5", "\n"},
        AnswerCase{"TwoCyrillicLetters", "\xd0\xb5\xd0\xbd\n", "\xd0\xb5", "\xd0\xbd\n"},
        AnswerCase{"ThreeByteCharacter",
                   "\xe2\x82\xac"
                   "1",
                   "\xe2\x82\xac", "1"},
        AnswerCase{"Emoji", "\xf0\x9f\x98\x80 2\n", "\xf0\x9f\x98\x80", " 2\n"},
        // The edges of the ranges: the lowest three-byte lead
        // (Devanagari a) and the highest continuation byte
        // (Cyrillic pe).
        AnswerCase{"LeadByteE0",
                   "\xe0\xa4\x85"
                   "1",
                   "\xe0\xa4\x85", "1"},
        AnswerCase{"ContinuationByteBf",
                   "\xd0\xbf"
                   "1",
                   "\xd0\xbf", "1"},
        // The highest two-byte lead (U+07FF, NKo).
        AnswerCase{"LeadByteDf",
                   "\xdf\xbf"
                   "1",
                   "\xdf\xbf", "1"},
        // The highest four-byte lead.
        AnswerCase{"LeadByteF7",
                   "\xf7\xbf\xbf\xbf"
                   "1",
                   "\xf7\xbf\xbf\xbf", "1"},
        AnswerCase{"LeadByteCutShortByALetter", "\xe2\x82n", "\xe2\x82", "n"},
        AnswerCase{"LeadByteCutShortByTheLineEnd", "\xd0\n1", "\xd0", "\n1"},
        AnswerCase{"LeadByteAtTheEndOfInput", "\xf0\x9f", "\xf0\x9f", ""},
        AnswerCase{"NoMoreContinuationBytesThanAnnounced", "\xd0\xb5\xb5", "\xd0\xb5", "\xb5"},
        AnswerCase{"StrayContinuationByteStandsAlone", "\x80\x80", "\x80", "\x80"},
        AnswerCase{"ByteThatLeadsNothingStandsAlone", "\xf8\x80", "\xf8", "\x80"},
        AnswerCase{"Latin1ByteStandsAlone", "\xe9n", "\xe9", "n"},
        // A lead byte is no continuation: the next keypress stays.
        AnswerCase{"Latin1BytesInARowStandApart", "\xe9\xe9n", "\xe9", "\xe9n"}));

struct NumberCase {
    std::string input;
    Status status;
    std::int32_t value;
    std::string left;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.input);
}

class ReadNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, TakesASigned32BitNumber) {
    const NumberCase& c = GetParam();
    for (const std::size_t piece : pieces) {
        SCOPED_TRACE(piece == 1 ? "a byte at a time" : "all at once");
        Fixture f(c.input, piece);
        const Number n = game::read_number(f.session);
        EXPECT_EQ(n.status, c.status);
        if (c.status == Status::Read) {
            EXPECT_EQ(n.value, c.value);
        }
        EXPECT_EQ(f.left(), c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumber,
    testing::Values(
        NumberCase{"3\n", Status::Read, 3, "\n"}, NumberCase{"  \n\t 42 7", Status::Read, 42, " 7"},
        NumberCase{"3abc\n", Status::Read, 3, "abc\n"}, NumberCase{"007", Status::Read, 7, ""},
        NumberCase{"+5", Status::Read, 5, ""}, NumberCase{"-12-3", Status::Read, -12, "-3"},
        NumberCase{"2147483647", Status::Read, 2147483647, ""},
        NumberCase{"-2147483648", Status::Read, -2147483647 - 1, ""},
        NumberCase{"2147483648\n", Status::NotANumber, 0, "\n"},
        NumberCase{"-2147483649", Status::NotANumber, 0, ""},
        // Digits that reach 2^31 exactly and go on are still too many.
        NumberCase{"-21474836480", Status::NotANumber, 0, ""},
        NumberCase{"21474836480", Status::NotANumber, 0, ""},
        NumberCase{"-21474836470", Status::NotANumber, 0, ""},
        NumberCase{"-214748364800 1", Status::NotANumber, 0, " 1"},
        NumberCase{"-000002147483648", Status::Read, -2147483647 - 1, ""},
        NumberCase{"99999999999999999999999x", Status::NotANumber, 0, "x"},
        // 2^64 + 1: wrapped around, it would read as 1.
        NumberCase{"18446744073709551617", Status::NotANumber, 0, ""},
        NumberCase{"abc\n", Status::NotANumber, 0, "abc\n"},
        NumberCase{"-x", Status::NotANumber, 0, "-x"},
        NumberCase{"+ 5", Status::NotANumber, 0, "+ 5"},
        NumberCase{"-", Status::NotANumber, 0, "-"}, NumberCase{"", Status::Exhausted, 0, ""},
        NumberCase{"  \n\n", Status::Exhausted, 0, ""}));

TEST(DiscardLine, DropsTheRestOfTheLineAndItsEnd) {
    Fixture f("es and more\ny\n");
    game::discard_line(f.session);
    EXPECT_EQ(f.left(), "y\n");
}

TEST(DiscardLine, StopsAtTheEndOfInput) {
    Fixture f("no line end");
    game::discard_line(f.session);
    EXPECT_EQ(f.left(), "");
}

// A prompt must be on screen before the program waits for the answer.
TEST(Readers, FlushTheOutputFirst) {
    Fixture f("1 2");
    f.out << "prompt A: ";
    game::read_answer(f.session);
    EXPECT_EQ(f.out.shown, "prompt A: ");
    f.out << "prompt B: ";
    game::read_number(f.session);
    EXPECT_EQ(f.out.shown, "prompt A: prompt B: ");
}

// With nobody left to show anything to, there is no one to play with.
TEST(Readers, TreatBrokenOutputAsTheEnd) {
    Fixture f("1 2");
    f.out.broken = true;
    f.out << "prompt: ";
    EXPECT_EQ(game::read_answer(f.session), std::nullopt);
    EXPECT_EQ(game::read_number(f.session).status, Status::Exhausted);
    EXPECT_EQ(f.left(), "1 2") << "nothing is read for a prompt nobody saw";
}

} // namespace
