// The two readers: what they take, and what they leave for the next prompt.

#include "game/game.h"

#include "held_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using game::Number;
using Status = Number::Status;

struct Fixture {
    std::istringstream in;
    std::ostringstream out;
    game::Session session{in, out};

    explicit Fixture(std::string input) : in(std::move(input)) {}
    std::string left() { return {std::istreambuf_iterator<char>(in), {}}; }
};

struct AnswerCase {
    std::string input;
    std::optional<char> answer;
    std::string left;
};

class ReadAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(ReadAnswer, TakesOneCharacterPastBlanks) {
    const AnswerCase& c = GetParam();
    Fixture f(c.input);
    EXPECT_EQ(game::read_answer(f.session), c.answer);
    EXPECT_EQ(f.left(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAnswer,
    testing::Values(AnswerCase{"1", '1', ""}, AnswerCase{"12\n", '1', "2\n"},
                    AnswerCase{"2xyz", '2', "xyz"}, AnswerCase{"\n\n  \t\r\v\fn\n", 'n', "\n"},
                    AnswerCase{"yes", 'y', "es"}, AnswerCase{"", std::nullopt, ""},
                    AnswerCase{" \n\t\n", std::nullopt, ""}, AnswerCase{"\x1e", '\x1e', ""}));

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
    Fixture f(c.input);
    const Number n = game::read_number(f.session);
    EXPECT_EQ(n.status, c.status);
    if (c.status == Status::Read) {
        EXPECT_EQ(n.value, c.value);
    }
    EXPECT_EQ(f.left(), c.left);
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
        NumberCase{"99999999999999999999999x", Status::NotANumber, 0, "x"},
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
    std::istringstream in("1 2");
    HeldOutput console;
    std::ostream out(&console);
    game::Session session{in, out};

    out << "prompt A: ";
    game::read_answer(session);
    EXPECT_EQ(console.shown, "prompt A: ");
    out << "prompt B: ";
    game::read_number(session);
    EXPECT_EQ(console.shown, "prompt A: prompt B: ");
}

// With nobody left to show anything to, there is no one to play with.
TEST(Readers, TreatBrokenOutputAsTheEnd) {
    Fixture f("1 2");
    f.out.setstate(std::ios::badbit);
    EXPECT_EQ(game::read_answer(f.session), std::nullopt);
    EXPECT_EQ(game::read_number(f.session).status, Status::Exhausted);
}

} // namespace
