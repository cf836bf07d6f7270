// The screens' escape sequences on a POSIX terminal, exactly where they stand.

#include "screens_fixture.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;

TEST_F(Screens, MenuClearsAndColoursOnATerminal) {
    console::use({.colour = true, .control = true});
    type("3");
    game::start(session);
    EXPECT_EQ(shown(), first_menu(terminal));
}

TEST_F(Screens, RoundColoursItsPiecesOnATerminal) {
    console::use({.colour = true, .control = true});
    type("2\n50\n30\n42\n");
    game::game(session);
    // The hidden 42 comes from SetUp, so 50 gets the lower hint, 30 the higher one, and 42 ends
    // the round on the third attempt.
    EXPECT_EQ(shown(), digit_count_prompt(terminal) + range(99) + first_guess_prompt +
                           lower(terminal) + higher(terminal) + bravo(42, 3, terminal));
}

TEST_F(Screens, GuessThatIsNoNumberKeepsTheRedHintOnATerminal) {
    console::use({.colour = true, .control = true});
    hidden_number = 50;
    type("2\n60\nx\n50\n");
    game::game(session);
    // 60 counts and gets the lower hint. The x adds no attempt, and after its message the hint
    // word comes again between its own red and normal sequences, so 50 is attempt 2.
    EXPECT_EQ(shown(), digit_count_prompt(terminal) + range(99) + first_guess_prompt +
                           lower(terminal) + invalid(terminal) + terminal.red + latin.lower +
                           terminal.normal + bravo(50, 2, terminal));
}

} // namespace
