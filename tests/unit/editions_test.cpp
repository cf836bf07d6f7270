// Both editions of the texts, screen by screen: the same layout and colours
// in each, exact to the byte, and every line within an 80-column console.

#include "screens_fixture.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using game::Screen;
using namespace texts;

struct EditionCase {
    const game::Texts* program;
    const Edition* expected;
};

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.expected->name;
}

class EachEdition : public Screens, public testing::WithParamInterface<EditionCase> {
  protected:
    game::Session in_edition{in, out, draw_fixed, *GetParam().program};
    const Edition& e = *GetParam().expected;
    // Colours and clearing as a terminal shows them, so that a colour switch
    // in the wrong place shows. (The Windows console switches its colours by
    // calls of its own, with nothing in the text.)
    void on_a_terminal() { console::use({.colour = true, .control = true}); }
#ifdef _WIN32
    const Style& terminal = plain;
#else
    const Style& terminal = texts::terminal;
#endif
};

INSTANTIATE_TEST_SUITE_P(Editions, EachEdition,
                         testing::Values(EditionCase{&game::latin, &latin},
                                         EditionCase{&game::cyrillic, &cyrillic}),
                         [](const auto& info) { return std::string(info.param.expected->name); });

TEST_P(EachEdition, Menu) {
    on_a_terminal();
    type("3");
    EXPECT_EQ(game::start(in_edition), Screen::Quit);
    EXPECT_EQ(shown(), first_menu(terminal, e));
}

TEST_P(EachEdition, Help) {
    on_a_terminal();
    type("1");
    EXPECT_EQ(game::how(in_edition), Screen::Menu);
    EXPECT_EQ(shown(), e.help);
}

// Too high, too low, found with the third guess, and back to the menu.
TEST_P(EachEdition, Round) {
    on_a_terminal();
    type("2\n50\n30\n42\nn\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_EQ(game::end(in_edition), Screen::Menu);
    EXPECT_EQ(shown(), digit_count_prompt(terminal, e) + range(99, e) + e.first_guess_prompt +
                           lower(terminal, e) + higher(terminal, e) + bravo(42, 3, terminal, e) +
                           e.play_again);
}

// The hint stays in red when a guess is no number; that guess costs nothing.
TEST_P(EachEdition, GuessThatIsNoNumber) {
    on_a_terminal();
    hidden_number = 7;
    type("1\n9\nx\n8\n7\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_EQ(shown(), digit_count_prompt(terminal, e) + range(9, e) + e.first_guess_prompt +
                           lower(terminal, e) + invalid(terminal, e) + terminal.red + e.lower +
                           terminal.normal + lower(terminal, e) + bravo(7, 3, terminal, e));
}

TEST_P(EachEdition, RightAtTheFirstGuess) {
    hidden_number = 5;
    type("1\n5\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_EQ(shown(), digit_count_prompt(plain, e) + range(9, e) + e.first_guess_prompt +
                           bravo(5, 1, plain, e));
}

// Bulgarian counts attempts in two forms: "опит" after one, "опита" after
// more.
TEST_P(EachEdition, TwoAttempts) {
    hidden_number = 5;
    type("1\n4\n5\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_TRUE(shown().ends_with(bravo(5, 2, plain, e))) << shown();
}

TEST_P(EachEdition, SevenAttempts) {
    hidden_number = 1;
    type("1\n9\n8\n7\n6\n5\n4\n1\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_TRUE(shown().ends_with(bravo(1, 7, plain, e))) << shown();
}

TEST_P(EachEdition, RejectedDigitCount) {
    on_a_terminal();
    type("6\n");
    EXPECT_EQ(game::game(in_edition), Screen::PlayAgain);
    EXPECT_EQ(shown(), digit_count_prompt(terminal, e) + rejected(terminal, e));
}

// Columns on the screen: a UTF-8 character, however many bytes, takes one.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (const char byte : line)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

// Input given one line at a time, each echoed into the output as a terminal
// echoes what the player types, so that a prompt's line ends where the
// player's Enter ends it.
class EchoedLines : public console::Reader {
  public:
    EchoedLines(std::string lines, console::Writer& echo) : lines_(std::move(lines)), echo_(echo) {}

  protected:
    std::size_t more(char* into, std::size_t room) override {
        const std::size_t line_end = lines_.find('\n', next_);
        const std::size_t end =
            std::min(line_end == std::string::npos ? lines_.size() : line_end + 1, next_ + room);
        const std::size_t size = lines_.copy(into, end - next_, next_);
        next_ = end;
        echo_ << std::string_view(into, size);
        return size;
    }

  private:
    std::string lines_;
    std::size_t next_ = 0;
    console::Writer& echo_;
};

// Every screen in one edition, as the terminal shows it: the menu, the help
// screen, a round with both hints and a guess that is no number, a digit
// count rejected, and the prompt after each round.
std::vector<std::string> every_line(const game::Texts& texts) {
    StringWriter out;
    EchoedLines in("2\n1\n1\n2\n50\n30\nx\n42\ny\n6\nn\n3\n", out);
    hidden_number = 42;
    game::Session session{in, out, draw_fixed, texts};
    console::use({});
    game::play(session);
    return lines_of(out.text());
}

TEST(Editions, EveryLineFitsAnEightyColumnConsole) {
    for (const game::Texts* texts : {&game::latin, &game::cyrillic})
        for (const std::string& line : every_line(*texts))
            EXPECT_LE(columns(line), 79u) << line;
}

// Both editions share one layout: the same lines, none of the Cyrillic ones
// wider than the Latin one it stands for, the banner's at the same width.
TEST(Editions, CyrillicLinesAreNoWiderThanTheLatinOnes) {
    const std::vector<std::string> latin_lines = every_line(game::latin);
    const std::vector<std::string> cyrillic_lines = every_line(game::cyrillic);
    ASSERT_EQ(cyrillic_lines.size(), latin_lines.size());
    for (std::size_t i = 0; i < latin_lines.size(); ++i) {
        EXPECT_LE(columns(cyrillic_lines[i]), columns(latin_lines[i]))
            << cyrillic_lines[i] << "\nagainst\n"
            << latin_lines[i];
        if (latin_lines[i].starts_with("|")) {
            EXPECT_EQ(columns(cyrillic_lines[i]), 79u) << cyrillic_lines[i];
        }
    }
}

// The play-again prompt: each edition's "no" goes back to the menu; any
// other answer plays again.
struct Answer {
    const game::Texts* texts;
    const char* name;
    std::string typed;
    Screen next;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

class PlayAgain : public Screens, public testing::WithParamInterface<Answer> {};

TEST_P(PlayAgain, GoesWhereTheAnswerSays) {
    game::Session in_edition{in, out, draw_fixed, *GetParam().texts};
    type(GetParam().typed + "\n");
    EXPECT_EQ(game::end(in_edition), GetParam().next);
    EXPECT_EQ(left(), "\n") << "the whole character is taken, and no more";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PlayAgain,
    testing::Values(Answer{&game::latin, "LatinN", "n", Screen::Menu},
                    Answer{&game::latin, "LatinCyrillicEn", "\xd0\xbd", Screen::Round},
                    Answer{&game::latin, "LatinY", "y", Screen::Round},
                    Answer{&game::cyrillic, "CyrillicEn", "\xd0\xbd", Screen::Menu},
                    Answer{&game::cyrillic, "CyrillicLatinN", "n", Screen::Menu},
                    Answer{&game::cyrillic, "CyrillicCapitalEn", "\xd0\x9d", Screen::Round},
                    Answer{&game::cyrillic, "CyrillicDe", "\xd0\xb4", Screen::Round},
                    // The same first byte as en, another letter: pe.
                    Answer{&game::cyrillic, "CyrillicPe", "\xd0\xbf", Screen::Round},
                    Answer{&game::cyrillic, "CyrillicY", "y", Screen::Round}),
    [](const auto& info) { return std::string(info.param.name); });

// Bulgarian writes "със" for "with" before a number whose spoken form starts
// with s or z, and "с" before any other.
TEST(Editions, WithBeforeANumberAsItIsSpoken) {
    const struct {
        std::int64_t number;
        bool s_or_z;
    } numbers[] = {
        {1, false},    {2, false},     {6, false},       {7, true},       {8, false},
        {10, false},   {17, true},     {18, false},      {70, true},      {79, true},
        {80, false},   {100, true},    {199, true},      {200, false},    {700, true},
        {999, false},  {1000, false},  {1100, false},    {2000, false},   {7000, true},
        {17000, true}, {100000, true}, {1000000, false}, {7000000, true}, {0, false},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(game::read_with_s_or_z(n.number), n.s_or_z) << n.number;
}

} // namespace
