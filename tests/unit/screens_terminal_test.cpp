// The screens' escape sequences on a POSIX terminal, exactly where they stand.

#include "screens_fixture.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;

TEST_F(Screens, MenuClearsAndColoursOnATerminal) {
    console::use({.colour = true, .control = true, .terminal = true});
    type("3");
    game::start(session);
    EXPECT_EQ(shown(), first_menu(terminal));
}

TEST_F(Screens, RoundColoursItsPiecesOnATerminal) {
    console::use({.colour = true, .control = true, .terminal = true});
    type("2\n50\n30\n42\n");
    game::game(session);
    EXPECT_EQ(shown(), normal_sgr + "\n" + " Predloji chislo do koeto 6te poznavash " + red_sgr +
                           "(MAX : 5 cifreno)" + normal_sgr + " : " +
                           " Predloji chislo ot 1 do 99\n\n"
                           " Predlagai : \n" +
                           red_sgr + "** Nadolu : " + normal_sgr + "\n" + red_sgr +
                           "** Nagore : " + normal_sgr + "\n" + green_sgr +
                           " Bravo! Ti pozna chisloto 42 sas 3 opita!\n" + normal_sgr + "\n");
}

TEST_F(Screens, GuessThatIsNoNumberKeepsTheRedHintOnATerminal) {
    console::use({.colour = true, .control = true, .terminal = true});
    hidden_number = 50;
    type("2\n60\nx\n50\n");
    game::game(session);
    EXPECT_EQ(shown(), digit_count_prompt(terminal) + range(99) + first_guess_prompt +
                           lower(terminal) + invalid(terminal) + terminal.red +
                           "** Nadolu : " + terminal.normal + bravo(50, 2, terminal));
}

} // namespace
