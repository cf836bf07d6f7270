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
    EXPECT_EQ(shown(), menu(terminal));
}

TEST_F(Screens, RoundColoursItsPiecesOnATerminal) {
    console::use({.colour = true, .control = true});
    type("2\n50\n30\n42\n");
    game::game(session);
    EXPECT_EQ(shown(), "\x1b[0;37;40m\n"
                       " Predloji chislo do koeto 6te poznavash \x1b[0;91;40m(MAX : 5 cifreno)"
                       "\x1b[0;37;40m : "
                       " Predloji chislo ot 1 do 99\n\n"
                       " Predlagai : \n"
                       "\x1b[0;91;40m** Nadolu : \x1b[0;37;40m\n"
                       "\x1b[0;91;40m** Nagore : \x1b[0;37;40m\n"
                       "\x1b[0;92;40m Bravo! Ti pozna chisloto 42 sas 3 opita!\n"
                       "\x1b[0;37;40m\n");
}

TEST_F(Screens, GuessThatIsNoNumberKeepsTheRedHintOnATerminal) {
    console::use({.colour = true, .control = true});
    hidden_number = 50;
    type("2\n60\nx\n50\n");
    game::game(session);
    EXPECT_EQ(shown(), digit_count_prompt(terminal) + range(99) + first_guess_prompt +
                           lower(terminal) + invalid(terminal) + terminal.red +
                           "** Nadolu : " + terminal.normal + bravo(50, 2, terminal));
}

} // namespace
