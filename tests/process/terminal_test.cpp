// The real game in a pseudo-terminal: colours switch exactly where they
// should, the screen clears with every menu and only then, and the title is
// set once before any text.

#include "game_process.h"
#include "player.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace process;
using namespace texts;

std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        ++n;
    return n;
}

TEST(Terminal, WholeSessionShowsColoursClearingAndTitleInPlace) {
    Game game({.via = Via::Terminal});
    std::string expected = terminal.title + menu(terminal);
    ASSERT_TRUE(game.shows(menu(terminal)));

    game.type("2\n");
    ASSERT_TRUE(game.shows(help));
    game.type("x\n");
    expected += help + menu(terminal);
    ASSERT_TRUE(game.shows(menu(terminal)));

    game.type("1\n");
    expected += play_round(game, 3, terminal).transcript;
    game.type("y\n");
    ASSERT_TRUE(game.shows(digit_count_prompt(terminal)));
    game.type("abc\n");
    expected += digit_count_prompt(terminal) + rejected(terminal) + play_again;
    ASSERT_TRUE(game.shows(rejected(terminal) + play_again));
    game.type("n\n");
    ASSERT_TRUE(game.shows(menu(terminal)));
    expected += menu(terminal);
    game.type("3\n");

    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    const std::string& shown = game.output();
    EXPECT_EQ(visible(shown), visible(expected));
    EXPECT_EQ(count(shown, terminal.title), 1u);
    EXPECT_EQ(count(shown, terminal.clear), 3u) << "one clear for each of the three menus";
}

// The digit-count prompt's middle piece is red between two grey ones, and a
// hint is red while the guess after it is typed in grey.
TEST(Terminal, ColourSwitchesSitExactlyAroundTheirWords) {
    Game game({.via = Via::Terminal});
    game.type("1\n");
    ASSERT_TRUE(game.shows("\x1b[0;37;40m\n Predloji chislo do koeto 6te poznavash "
                           "\x1b[0;91;40m(MAX : 5 cifreno)\x1b[0;37;40m : "));
    game.type("1\n");
    ASSERT_TRUE(game.shows(" Predlagai : "));
    game.type("0\n");
    ASSERT_TRUE(game.shows("\n\x1b[0;91;40m** Nagore : \x1b[0;37;40m"));
    game.type("10\n");
    ASSERT_TRUE(game.shows("\n\x1b[0;91;40m** Nadolu : \x1b[0;37;40m"));
    game.close_input();
    EXPECT_TRUE(exited_normally(game.finish().status));
}

TEST(Terminal, QuittingLeavesNormalInForce) {
    Game game({.via = Via::Terminal});
    game.type("3\n");
    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    const std::string& shown = game.output();
    EXPECT_EQ(shown.rfind("\x1b[0;"), shown.rfind(terminal.normal)) << visible(shown);
}

} // namespace
