// The screens on in-memory streams: exact text, navigation, input handling.

#include "console/console.h"
#include "game/game.h"
#include "screens_fixture.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

using game::Screen;
using namespace texts;

// ---- Main menu and help ----------------------------------------------------

TEST_F(Screens, MenuShowsTheBannerAndTheMenu) {
    type("3");
    EXPECT_EQ(game::start(session), Screen::Quit);
    EXPECT_EQ(shown(), menu());
}

// ---- Where the text goes out -----------------------------------------------

// The player sees each line as it ends and each prompt before the game waits:
// the text goes out at every line end and before every read, and nowhere
// else; the menu's items alone end in plain newlines and go out with the
// empty line after them. One session through every screen, in each edition:
// the help, a round with both hints, a guess that is no number and the
// win, a rejected digit count.
class FlushPoints : public Screens, public testing::WithParamInterface<const Edition*> {};

// The input walks the whole program: 2 opens the help, x leaves it, 1 starts a round of 2 digits,
// 50 and 30 draw the two hints, x is no number and 42 wins. Then y starts a round whose digit
// count 0 is rejected, n goes back to the menu and 3 quits. The hidden number is the 42 that SetUp
// chose.
TEST_P(FlushPoints, AreEveryLineEndAndEveryPrompt) {
    const Edition& e = *GetParam();
    // The parameter holds the expected texts; the program's own texts for the same edition are
    // picked by comparing addresses, so the parameters must point at the edition objects
    // themselves, not at copies.
    game::Session in_edition{in, out, draw_fixed, &e == &latin ? game::latin : game::cyrillic};
    type("2x1\n2\n50\n30\nx\n42\ny\n0\nn\n3\n");
    game::play(in_edition);
    // Sends out anything play left unsent, so that the loop below checks it like the rest.
    out.flush();

    // The help's prompt is whatever follows its last line end. Were there no line end, rfind would
    // give npos, adding 1 would wrap to 0, and the whole text would count as the prompt.
    const std::string help_prompt = e.help.substr(e.help.rfind('\n') + 1);
    // These are matched as endings of a piece, so text that goes out together with a prompt may
    // stand before it.
    const std::string prompts[] = {e.menu_prompt, help_prompt, " : ",       e.first_guess_prompt,
                                   e.higher,      e.lower,     e.play_again};
    const std::vector<std::string> items = lines_of(e.menu_items);
    // Guards the loop: with no pieces, or only a few, it would pass while checking next to
    // nothing.
    ASSERT_GT(out.pieces.size(), 40u);
    for (const std::string& piece : out.pieces) {
        std::size_t start = 0; // of the line that the next line end ends
        // Visits the line ends inside a piece but not one that closes it. In "a\nb\n", the end at
        // 1 has text after it, so "a" is checked; the end at 3 is the last byte, so the loop
        // stops.
        for (std::size_t end = piece.find('\n'); end != std::string::npos && end + 1 < piece.size();
             start = end + 1, end = piece.find('\n', start)) {
            const std::string line = piece.substr(start, end - start);
            // Only a menu item may share a piece with the text after it. Any other line found here
            // waited for later output before the player could see it.
            EXPECT_TRUE(std::find(items.begin(), items.end(), line) != items.end())
                << "a line end that went out only with what followed it, after \"" << line
                << "\", in:\n"
                << piece;
        }
        const bool at_a_prompt =
            std::any_of(std::begin(prompts), std::end(prompts),
                        [&](const std::string& p) { return piece.ends_with(p); });
        EXPECT_TRUE(piece.ends_with('\n') || at_a_prompt)
            << "went out neither at a line end nor before a read:\n"
            << piece;
    }
}

// GoogleTest builds test names from these strings, so each edition's name must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothEditions, FlushPoints, testing::ValuesIn(editions),
                         [](const auto& info) { return std::string(info.param->name); });

// Each line must fit one line of an 80-column console, or it wraps.
TEST_F(Screens, MenuLinesFitAnEightyColumnConsole) {
    type("3");
    game::start(session);
    const std::vector<std::string> lines = lines_of(shown());
    // An ASSERT, because the loop below indexes rows 1 to 5 and must not run past a shorter list.
    // Text after the last line end counts as a line too, since getline returns it.
    ASSERT_EQ(lines.size(), 12u) << shown();
    for (std::size_t banner_row = 1; banner_row <= 5; ++banner_row)
        EXPECT_EQ(lines[banner_row].size(), 79u) << lines[banner_row];
    // size() counts bytes, which equals columns only while the text is ASCII. A text with UTF-8
    // letters needs a count by characters, as editions_test.cpp does it.
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(Screens, HelpShowsItsTextWithoutClearingOrColour) {
    // Set after SetUp's plain options, so that any colour or clearing code sent by the help screen
    // would break the exact comparison. TearDown restores the options for the next test.
    console::use({.colour = true, .control = true});
    type("1");
    EXPECT_EQ(game::how(session), Screen::Menu);
    EXPECT_EQ(shown(), help);
}

TEST_F(Screens, HelpLinesFitAnEightyColumnConsole) {
    type("1");
    game::how(session);
    const std::vector<std::string> lines = lines_of(shown());
    ASSERT_EQ(lines.size(), 14u) << shown();
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 79u) << line;
}

// ---- Navigation --------------------------------------------------------------

using ScreenFn = Screen (*)(game::Session&);

// One row of the navigation table. The screen is held as a function pointer, so that one test body
// can run all four screens.
struct Step {
    const char* screen;
    ScreenFn show;
    std::string input;
    Screen next;
};

// GoogleTest finds this by the type's namespace and uses it in failure messages instead of dumping
// the struct's bytes. PrintToString escapes the input, which keeps line ends and tabs visible.
void PrintTo(const Step& s, std::ostream* os) {
    *os << s.screen << " given " << testing::PrintToString(s.input);
}

// Screens is already a testing::Test, so only WithParamInterface is added; TestWithParam would
// bring in a second Test base.
class Navigation : public Screens, public testing::WithParamInterface<Step> {};

TEST_P(Navigation, LeadsToTheNextScreen) {
    type(GetParam().input);
    EXPECT_EQ(GetParam().show(session), GetParam().next);
}

// End of input quits from the menu, the round and the play-again prompt, but the help screen
// returns to the menu. In the round, "2 42" wins at once because SetUp hides 42, while "2 50 30"
// uses up its input on two wrong guesses and quits.
INSTANTIATE_TEST_SUITE_P(Table, Navigation,
                         testing::Values(Step{"menu", game::start, "1", Screen::Round},
                                         Step{"menu", game::start, "2", Screen::Help},
                                         Step{"menu", game::start, "3", Screen::Quit},
                                         Step{"menu", game::start, "x", Screen::Quit},
                                         Step{"menu", game::start, "9", Screen::Quit},
                                         Step{"menu", game::start, "\n\n   \t2", Screen::Help},
                                         Step{"menu", game::start, "", Screen::Quit},
                                         Step{"help", game::how, "1", Screen::Menu},
                                         Step{"help", game::how, "7", Screen::Menu},
                                         Step{"help", game::how, "x", Screen::Menu},
                                         Step{"help", game::how, "", Screen::Menu},
                                         Step{"round", game::game, "0", Screen::PlayAgain},
                                         Step{"round", game::game, "2 42", Screen::PlayAgain},
                                         Step{"round", game::game, "", Screen::Quit},
                                         Step{"round", game::game, "2", Screen::Quit},
                                         Step{"round", game::game, "2 50 30", Screen::Quit},
                                         Step{"play again", game::end, "n", Screen::Menu},
                                         Step{"play again", game::end, "y", Screen::Round},
                                         Step{"play again", game::end, "N", Screen::Round},
                                         Step{"play again", game::end, "Y", Screen::Round},
                                         Step{"play again", game::end, "q", Screen::Round},
                                         Step{"play again", game::end, "", Screen::Quit}));

// ---- One keypress, one answer ----------------------------------------------------

// A character that UTF-8 writes in several bytes is one answer wherever a
// single character is asked for: the prompt that follows reads what the
// player typed after it, never a byte of it.
struct Keypress {
    const char* name;
    // The bytes of the keypress, not necessarily valid UTF-8.
    std::string typed;
};

// Prints the name, since the typed bytes may be no valid text.
void PrintTo(const Keypress& c, std::ostream* os) {
    *os << c.name;
}

class OneKeypress : public Screens, public testing::WithParamInterface<Keypress> {};

TEST_P(OneKeypress, IsOneAnswerAtEveryPrompt) {
    const std::string& typed = GetParam().typed;

    type(typed + "\n2\n");
    EXPECT_EQ(game::how(session), Screen::Menu);
    // The menu skips the line end left by the help screen and reads 2. A byte left over from the
    // character would be taken as the menu's answer instead, and would give Quit.
    EXPECT_EQ(game::start(session), Screen::Help) << "the menu then reads the 2";

    type(typed + "\n");
    EXPECT_EQ(game::start(session), Screen::Quit);
    EXPECT_EQ(left(), "\n") << "the menu takes the whole character, and no more";

    // After the character come the digit count and the winning guess. None of the characters in
    // the table is the "n" that leaves for the menu, so end asks for another round.
    type(typed + "\n1\n1\n");
    EXPECT_EQ(game::end(session), Screen::Round);
    // Drops the text of the help, menu and play-again screens, so that shown() below holds the
    // round alone.
    out.forget();
    hidden_number = 1;
    EXPECT_EQ(game::game(session), Screen::PlayAgain);
    EXPECT_EQ(shown(), digit_count_prompt() + range(9) + first_guess_prompt + bravo(1, 1))
        << "the round then reads the digit count 1";
}

// The last two are broken UTF-8: a lead byte cut short by the line end, which is taken with the
// one continuation byte it has, and a continuation byte with no lead, which is taken alone.
INSTANTIATE_TEST_SUITE_P(
    FromSeveralScripts, OneKeypress,
    testing::Values(Keypress{"CyrillicYe", "\xd0\xb5"}, Keypress{"CyrillicEn", "\xd0\xbd"},
                    Keypress{"EuroSign", "\xe2\x82\xac"}, Keypress{"DevanagariA", "\xe0\xa4\x85"},
                    Keypress{"CyrillicPe", "\xd0\xbf"}, Keypress{"Emoji", "\xf0\x9f\x98\x80"},
                    Keypress{"CutShortLeadByte", "\xe2\x82"},
                    Keypress{"StrayContinuationByte", "\x80"}));

// ---- Whole sessions ------------------------------------------------------------

TEST_F(Screens, QuittingFromTheMenuEndsWithStatusZero) {
    type("3");
    EXPECT_EQ(game::play(session), 0);
    EXPECT_EQ(shown(), menu());
}

// What follows a one-character answer on its line is the next prompt's input.
TEST_F(Screens, MenuAnswerLeavesTheRestOfTheLineForTheRound) {
    // The menu takes only the 1, so the 2 becomes the digit count and gives the range up to 99.
    // Then 42 wins at the first guess, n returns to the menu and 3 quits.
    type("12\n42\nn\n3\n");
    EXPECT_EQ(game::play(session), 0);
    EXPECT_EQ(shown(), menu() + digit_count_prompt() + range(99) + first_guess_prompt +
                           bravo(42, 1) + play_again + menu());
}

TEST_F(Screens, HelpTakesTheNextCharacterOfTheSameLine) {
    // 2 opens the help, x leaves it, and y is no menu item and so quits, which leaves z unread.
    type("2xyz\n");
    EXPECT_EQ(game::play(session), 0);
    EXPECT_EQ(shown(), menu() + help + menu());
    EXPECT_EQ(left(), "z\n");
}

TEST_F(Screens, EndOfInputAtTheHelpScreenReturnsToTheMenuWhichQuits) {
    // Both the help screen and the second menu meet the end of input. Only the menu turns it into
    // Quit, hence the second menu in the expected text.
    type("2");
    EXPECT_EQ(game::play(session), 0);
    EXPECT_EQ(shown(), menu() + help + menu());
}

// ---- The round -----------------------------------------------------------------

TEST_F(Screens, RoundLooksAsTheWorkedExample) {
    // Against the hidden 42, 50 is too high and 30 too low, so the third guess wins. The line end
    // after each number is skipped by the next read.
    type("2\n50\n30\n42\nn\n");
    EXPECT_EQ(game::game(session), Screen::PlayAgain);
    EXPECT_EQ(game::end(session), Screen::Menu);
    EXPECT_EQ(shown(), digit_count_prompt() + range(99) + first_guess_prompt + lower() + higher() +
                           bravo(42, 3) + play_again);
}

// The count is kept as typed rather than as a number, so that spellings such as "+3" and "03" can
// be tested.
struct Range {
    std::string digits;
    int upper_bound;
};

void PrintTo(const Range& r, std::ostream* os) {
    *os << testing::PrintToString(r.digits);
}

class DigitCount : public Screens, public testing::WithParamInterface<Range> {};

TEST_P(DigitCount, SetsTheUpperBound) {
    // 1 lies within each range, so the same guess ends the round at once whatever the digit count.
    hidden_number = 1;
    type(GetParam().digits + "\n1\n");
    game::game(session);
    // draw_fixed recorded the bound it was asked for; the range shown to the player must state the
    // same one.
    EXPECT_EQ(drawn_from, GetParam().upper_bound);
    EXPECT_EQ(shown(), digit_count_prompt() + range(GetParam().upper_bound) + first_guess_prompt +
                           bravo(1, 1));
}

// Up to four digits the bound is the largest number of that many digits, as 3 gives 999. A count
// of 5 is accepted too, but shares the bound 9999 with 4.
INSTANTIATE_TEST_SUITE_P(OneToFive, DigitCount,
                         testing::Values(Range{"1", 9}, Range{"2", 99}, Range{"3", 999},
                                         Range{"4", 9999}, Range{"5", 9999}, Range{"+3", 999},
                                         Range{"03", 999}));

struct Rejection {
    std::string input;
    std::string left; // what the play-again prompt then reads
};

void PrintTo(const Rejection& r, std::ostream* os) {
    *os << testing::PrintToString(r.input);
}

class RejectedDigitCount : public Screens, public testing::WithParamInterface<Rejection> {};

TEST_P(RejectedDigitCount, SaysSoAndGoesToThePlayAgainPrompt) {
    type(GetParam().input);
    EXPECT_EQ(game::game(session), Screen::PlayAgain);
    EXPECT_EQ(shown(), digit_count_prompt() + rejected());
    // SetUp sets drawn_from to 0, and no accepted digit count asks for that bound, so 0 means
    // draw_fixed was not called.
    EXPECT_EQ(drawn_from, 0) << "no number is drawn for a rejected count";
    EXPECT_EQ(left(), GetParam().left);
}

// A number that fits 32 bits but lies outside 1 to 5 leaves the rest of its line: "0 y" leaves "
// y" for the next prompt. Input that is no such number loses its whole line, so "2147483648 y"
// leaves only the n below it. 18446744073709551617 is 2^64 + 1, which would pass as the count 1 if
// it wrapped around.
INSTANTIATE_TEST_SUITE_P(OutOfRangeKeepsTheLineNotANumberDropsIt, RejectedDigitCount,
                         testing::Values(Rejection{"0 y\n", " y\n"}, Rejection{"-1\n", "\n"},
                                         Rejection{"6n\n", "n\n"}, Rejection{"2147483647\n", "\n"},
                                         Rejection{"2147483648 y\nn\n", "n\n"},
                                         Rejection{"99999999999999999999\nn\n", "n\n"},
                                         Rejection{"18446744073709551617\nn\n", "n\n"},
                                         Rejection{"abc def\nn\n", "n\n"},
                                         Rejection{"-\nn\n", "n\n"}, Rejection{"es\n", ""}));

TEST_F(Screens, YesAtThePlayAgainPromptStartsARoundThatRejectsEs) {
    // The prompt takes only the y. The round then finds "es", which is no number, and drops it
    // with its line end, so the second prompt reads the n.
    type("yes\nn\n");
    EXPECT_EQ(game::end(session), Screen::Round);
    EXPECT_EQ(game::game(session), Screen::PlayAgain);
    EXPECT_EQ(game::end(session), Screen::Menu);
    EXPECT_EQ(shown(), play_again + digit_count_prompt() + rejected() + play_again);
}

TEST_F(Screens, DigitCountTakesItsNumberAndLeavesTheRestForTheGuess) {
    hidden_number = 7;
    // The 3 is taken as the count and "abc" is left to be read as a guess. That fails and drops
    // its line, and the first prompt comes again because no guess has counted yet; 7 is then
    // attempt one.
    type("3abc\n7\n");
    game::game(session);
    EXPECT_EQ(drawn_from, 999);
    EXPECT_EQ(shown(), digit_count_prompt() + range(999) + first_guess_prompt + invalid() +
                           first_guess_prompt + bravo(7, 1));
}

TEST_F(Screens, EveryNumberGuessedCountsWhateverItsRange) {
    hidden_number = 7;
    // Zero, negative numbers and both limits of a 32-bit number count as guesses and get a hint
    // against 7. With the 7 itself that makes six attempts.
    type("1\n0\n-5\n100000\n-2147483648\n2147483647\n7\n");
    game::game(session);
    EXPECT_EQ(shown(), digit_count_prompt() + range(9) + first_guess_prompt + higher() + higher() +
                           lower() + higher() + lower() + bravo(7, 6));
}

TEST_F(Screens, RightFirstGuessCountsOneAttemptAndGivesNoHint) {
    hidden_number = 5;
    type("1\n5\n");
    game::game(session);
    EXPECT_EQ(shown(), digit_count_prompt() + range(9) + first_guess_prompt + bravo(5, 1));
}

// A guess that is no number costs nothing; the same prompt is asked again.
TEST_F(Screens, GuessThatIsNoNumberIsAskedAgainWithoutCounting) {
    hidden_number = 50;
    // Only 10 and 50 count. "fifty" fails before any hint, so the first prompt returns; " x y",
    // "+" and 99999999999, too large for 32 bits, fail after 10 was too low, so that hint is
    // repeated as bare latin.higher.
    type("2\nfifty\n10 x y\n+\n99999999999\n50\n");
    game::game(session);
    EXPECT_EQ(shown(), digit_count_prompt() + range(99) + first_guess_prompt + invalid() +
                           first_guess_prompt + higher() + invalid() + latin.higher + invalid() +
                           latin.higher + invalid() + latin.higher + bravo(50, 2));
}

struct Cut {
    std::string input;
    // What follows the first menu, up to the last prompt before the input ran out.
    std::string shown;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << testing::PrintToString(c.input);
}

class EndOfInputInARound : public Screens, public testing::WithParamInterface<Cut> {};

TEST_P(EndOfInputInARound, EndsTheGameWithoutAnotherWord) {
    type(GetParam().input);
    // The end of input counts as a normal finish: play returns 0.
    EXPECT_EQ(game::play(session), 0);
    EXPECT_EQ(shown(), menu() + GetParam().shown);
}

// Each input stops just before a different read. In "1 2 x" the refused guess has no line end, so
// dropping its line reaches the end of input; the prompt is still shown once more before the game
// ends.
INSTANTIATE_TEST_SUITE_P(
    AtEveryRead, EndOfInputInARound,
    testing::Values(Cut{"1", digit_count_prompt()},
                    Cut{"1 2", digit_count_prompt() + range(99) + first_guess_prompt},
                    Cut{"1 2 x", digit_count_prompt() + range(99) + first_guess_prompt + invalid() +
                                     first_guess_prompt},
                    Cut{"1 2 50", digit_count_prompt() + range(99) + first_guess_prompt + lower()},
                    Cut{"1 2 42", digit_count_prompt() + range(99) + first_guess_prompt +
                                      bravo(42, 1) + play_again},
                    Cut{"1 0", digit_count_prompt() + rejected() + play_again},
                    Cut{"1 abc", digit_count_prompt() + rejected() + play_again}));

TEST_F(Screens, OnlyLowerCaseNLeavesForTheMenu) {
    hidden_number = 3;
    // Reads as 1 for the menu, then three rounds of digit count 1 and guess 3, answered N, Y and
    // n. The first two answers start the next round without the menu; n returns to it, and the
    // last 3 quits.
    type("1 1 3 N 1 3 Y 1 3 n 3");
    EXPECT_EQ(game::play(session), 0);
    const std::string round = digit_count_prompt() + range(9) + first_guess_prompt + bravo(3, 1);
    EXPECT_EQ(shown(),
              menu() + round + play_again + round + play_again + round + play_again + menu());
}

// ---- The hidden number -----------------------------------------------------------

// The generator's values 0 and up map onto 1 to the upper bound: the edges of
// the range, and where it starts over.
TEST(HiddenNumber, MapsTheGeneratorsValueOntoOneToTheUpperBound) {
    struct Edge {
        int generated, upper_bound, hidden;
    };
    // The expected values are the remainder by the upper bound, plus one: 32767 leaves 2770 when
    // divided by 9999, hence 2771. The one must be added after the remainder, since 2147483647 + 1
    // would overflow a 32-bit int.
    for (const Edge& e : {Edge{0, 9, 1}, Edge{8, 9, 9}, Edge{9, 9, 1}, Edge{0, 9999, 1},
                          Edge{9998, 9999, 9999}, Edge{9999, 9999, 1}, Edge{32767, 9999, 2771},
                          Edge{32767, 99, 98}, Edge{2147483647, 9999, 8417}})
        EXPECT_EQ(game::hidden_number_from(e.generated, e.upper_bound), e.hidden)
            << e.generated << " with the upper bound " << e.upper_bound;
}

TEST(HiddenNumber, StaysWithinOneAndTheUpperBound) {
    for (int upper_bound : {9, 99, 999, 9999}) {
        // This draws from the real generator, not draw_fixed, so the value can't be foreseen and
        // only its limits are checked.
        const int n = game::draw_hidden_number(upper_bound);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, upper_bound);
    }
}

TEST(HiddenNumber, IsTheSameForRoundsBegunInTheSameSecond) {
    // The clock is read before and after both draws. If it moved on, the two may belong to
    // different seconds and prove nothing, so the attempt is repeated; two draws take far less
    // than a second, so the loop soon ends.
    for (;;) {
        const std::time_t before = std::time(nullptr);
        const int first = game::draw_hidden_number(9999);
        const int second = game::draw_hidden_number(9999);
        if (std::time(nullptr) != before) continue; // a second went by: try again
        EXPECT_EQ(first, second);
        return;
    }
}

} // namespace
