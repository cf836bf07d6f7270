// The real game in a pseudo-terminal: colours switch exactly where they
// should, the screen clears with every menu and only then, in the game's own
// colour, the title is set once before any text, and however the game ends
// the terminal is handed back with the shell on a line of its own.

#include "game_process.h"
#include "player.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace process;
using namespace texts;

class Terminal : public InATerminal {};

std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        ++n;
    return n;
}

TEST_F(Terminal, WholeSessionShowsColoursClearingAndTitleInPlace) {
    Game game({.via = Via::Terminal});
    std::string expected = terminal.title + first_menu(terminal);
    ASSERT_TRUE(game.shows(first_menu(terminal)));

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

    expected +=
        terminal.ending + "\n"; // the terminal does not echo: the cursor is after the prompt

    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    const std::string& shown = game.output();
    EXPECT_EQ(visible(shown), visible(expected));
    EXPECT_EQ(count(shown, terminal.title), 1u);
    EXPECT_EQ(count(shown, terminal.clear), 3u) << "one clear for each of the three menus";
}

// The digit-count prompt's middle piece is red between two grey ones, and a
// hint is red while the guess after it is typed in grey.
TEST_F(Terminal, ColourSwitchesSitExactlyAroundTheirWords) {
    Game game({.via = Via::Terminal});
    game.type("1\n");
    ASSERT_TRUE(game.shows(digit_count_prompt(terminal)));
    game.type("1\n");
    ASSERT_TRUE(game.shows(first_guess_prompt));
    game.type("0\n");
    ASSERT_TRUE(game.shows(higher(terminal)));
    game.type("10\n");
    ASSERT_TRUE(game.shows(lower(terminal)));
    game.close_input();
    EXPECT_TRUE(exited_normally(game.finish().status));
}

// However the game ends, the terminal gets its own title and colours back,
// and those are the last bytes written, with a line end where the cursor
// would leave the shell's next words on the line of the game's prompt. The
// terminal echoes what is typed, as a player's does: an Enter starts the
// line, Ctrl-D does not. After Ctrl-C the shell starts a line itself.
struct Way {
    const char* name;
    std::string input; // typed once the menu is up
    std::string at;    // the prompt it leads to
    std::string keys;  // typed at that prompt
    int signal;        // sent at the prompt that follows; 0 for none
    int killed_by;     // the signal that should end the game; 0 for an exit
    bool line_end;     // whether the game ends its prompt's line
    bool echo = true;
    bool echo_newline = false; // line ends echoed even without echo (stty echonl)
    bool before_menu = false;  // `keys` typed before the game starts
};

void PrintTo(const Way& w, std::ostream* os) {
    *os << w.name;
}

class Endings : public InATerminalWith<Way> {};

TEST_P(Endings, HandTheTerminalBack) {
    const Way& way = GetParam();
    Game game({.via = Via::Terminal,
               .echo = way.echo,
               .echo_newline = way.echo_newline,
               .typed_before_start = way.before_menu ? way.keys : ""});
    if (!way.before_menu) { // else the game may have ended already, after the terminal's echo
        ASSERT_TRUE(game.wait_for({menu(terminal)})) << visible(game.output());
        EXPECT_TRUE(game.output().starts_with(terminal.title + normal_sgr + terminal.clear));
    }
    if (!way.input.empty()) {
        game.type(way.input);
        ASSERT_TRUE(game.shows(way.at));
    }
    if (!way.before_menu) game.type(way.keys);
    if (way.signal) game.send_signal(way.signal);

    const process::Ending ending = game.finish();
    const std::string& shown = game.output();
    const std::string last_bytes = terminal.ending + (way.line_end ? "\n" : "");
    EXPECT_TRUE(shown.ends_with(last_bytes)) << visible(shown);
    EXPECT_EQ(shown.find(terminal.ending), shown.size() - last_bytes.size())
        << "written once, at the very end";
    if (way.killed_by) {
        EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == way.killed_by)
            << "status " << ending.status;
    } else {
        EXPECT_TRUE(exited_normally(ending.status));
    }
}

constexpr char ctrl_c[] = "\x03", ctrl_d[] = "\x04", ctrl_backslash[] = "\x1c";

const std::string digit_count = digit_count_prompt(terminal);

INSTANTIATE_TEST_SUITE_P(
    AllWays, Endings,
    testing::Values(
        Way{"QuitFromTheMenu", "", "", "3\n", 0, 0, false},
        Way{"QuitTypedWithoutEcho", "", "", "3\n", 0, 0, true, false},
        Way{"QuitTypedWithOnlyItsLineEndEchoed", "", "", "3\n", 0, 0, false, false, true},
        Way{"QuitTypedBeforeTheMenuIsDrawn", "", "", "3\n", 0, 0, true, true, false, true},
        // Two lines typed ahead, read one by one with nothing written
        // between: both were echoed before the menu, neither after it.
        Way{"EmptyLineAndQuitTypedBeforeTheMenuIsDrawn", "", "", "\n3\n", 0, 0, true, true, false,
            true},
        Way{"EmptyLinesThenQuit", "", "", "\n\n3\n", 0, 0, false},
        Way{"QuitEndedByCtrlDNotEnter", "", "", std::string("3") + ctrl_d, 0, 0, true},
        Way{"EndOfInputAtTheMenu", "", "", ctrl_d, 0, 0, true},
        Way{"EndOfInputAtTheDigitCount", "1\n", digit_count, ctrl_d, 0, 0, true},
        Way{"EndOfInputAtAGuess", "1\n2\n", first_guess_prompt, ctrl_d, 0, 0, true},
        Way{"EndOfInputAtPlayAgain", "1\n0\n", play_again, ctrl_d, 0, 0, true},
        Way{"EndOfInputAtTheHelpScreenAndMenu", "2\n", help, std::string(ctrl_d) + ctrl_d, 0, 0,
            true},
        Way{"CtrlCAtTheMenu", "", "", ctrl_c, 0, SIGINT, false},
        Way{"CtrlCAtTheDigitCount", "1\n", digit_count, ctrl_c, 0, SIGINT, false},
        Way{"CtrlBackslashAtAGuess", "1\n3\n", first_guess_prompt, ctrl_backslash, 0, SIGQUIT,
            true},
        Way{"SigintAtAGuess", "1\n4\n", first_guess_prompt, "", SIGINT, SIGINT, false},
        Way{"SigtermAtAGuess", "1\n4\n", first_guess_prompt, "", SIGTERM, SIGTERM, true},
        Way{"SighupAtPlayAgain", "1\n0\n", play_again, "", SIGHUP, SIGHUP, true},
        Way{"SigquitAtPlayAgain", "1\n0\n", play_again, "", SIGQUIT, SIGQUIT, true}));

// Standard input closed (`tumbarelokvinat <&-`) is input that has ended: the
// game ends at once, never reading in a loop.
TEST_F(Terminal, ClosedInputEndsTheGameAtOnce) {
    Game game({.via = Via::Terminal, .input_closed = true});
    const Ending ending = game.finish(5s);
    EXPECT_TRUE(exited_normally(ending.status)) << "status " << ending.status;
    EXPECT_EQ(visible(game.output()),
              visible(terminal.title + first_menu(terminal) + terminal.ending + "\n"));
}

// With no escape sequences (TERM=dumb) the ending is the line end alone: a
// signal at the menu's prompt still leaves the shell a line of its own.
TEST_F(Terminal, DumbTerminalEndedBySignalEndsThePromptsLine) {
    Game game({.via = Via::Terminal, .environment = {{"TERM", "dumb"}}});
    ASSERT_TRUE(game.shows(menu(dumb)));
    game.send_signal(SIGTERM);
    const Ending ending = game.finish();
    EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGTERM)
        << "status " << ending.status;
    EXPECT_EQ(visible(game.output()), visible(first_menu(dumb) + "\n"));
}

struct Setting {
    const char* name;
    Options::Environment environment;
    const texts::Style* style;
};

void PrintTo(const Setting& s, std::ostream* os) {
    *os << s.name;
}

class TerminalConventions : public InATerminalWith<Setting> {};

TEST_P(TerminalConventions, DecideWhichSequencesAreWritten) {
    Game game({.via = Via::Terminal, .environment = GetParam().environment});
    game.type("2\nx1\n0\nn3\n");
    const process::Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    const Style& s = *GetParam().style;
    EXPECT_EQ(visible(game.output()),
              visible(s.title + first_menu(s) + help + menu(s) + digit_count_prompt(s) +
                      rejected(s) + play_again + menu(s) + s.ending + s.line_end));
}

INSTANTIATE_TEST_SUITE_P(
    Environment, TerminalConventions,
    testing::Values(Setting{"Xterm", {{"TERM", "xterm-256color"}}, &terminal},
                    Setting{"EmptyNoColorIsNoWish", {{"NO_COLOR", ""}}, &terminal},
                    Setting{"NoColor", {{"NO_COLOR", "1"}}, &colourless},
                    Setting{"DumbTerminal", {{"TERM", "dumb"}}, &dumb},
                    Setting{"NoTerm", {{"TERM", std::nullopt}}, &dumb},
                    Setting{"EmptyTerm", {{"TERM", ""}}, &dumb},
                    Setting{"DumbWithNoColor", {{"TERM", "dumb"}, {"NO_COLOR", "1"}}, &dumb}));

// The title a terminal without a title stack is left with: the name of the
// player's shell, never anything that could be read as a sequence of its own.
struct PlayersShell {
    const char* name;
    std::optional<std::string> variable;
    std::string title;
};

void PrintTo(const PlayersShell& s, std::ostream* os) {
    *os << s.name;
}

class NeutralTitle : public InATerminalWith<PlayersShell> {};

TEST_P(NeutralTitle, NamesThePlayersShell) {
    Game game({.via = Via::Terminal, .environment = {{"SHELL", GetParam().variable}}});
    game.type("3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_TRUE(
        game.output().ends_with(neutral_title(GetParam().title) + title_pop + colours_reset + "\n"))
        << visible(game.output());
}

INSTANTIATE_TEST_SUITE_P(FromShell, NeutralTitle,
                         testing::Values(PlayersShell{"Zsh", "/usr/bin/zsh", "zsh"},
                                         PlayersShell{"NoShell", std::nullopt, ""},
                                         PlayersShell{"EscapesInIt", "/bin/\x1b]2;x\x07", ""}));

// The game decides by its output: typed at a terminal but written to a
// file, the text goes without a single escape sequence.
TEST_F(Terminal, OutputToAFileGetsTheTextAlone) {
    const std::string file =
        testing::TempDir() + "tumbarelokvinat-output-" + std::to_string(getpid()) + ".txt";
    Game game({.via = Via::Terminal, .output = Options::Output::File, .output_file = file});
    game.type("2\nx\n3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    std::ifstream written(file);
    const std::string text{std::istreambuf_iterator<char>(written), {}};
    std::remove(file.c_str());
    EXPECT_EQ(visible(text), visible(menu() + help + menu()));
}

// Started with a signal ignored, as a background job of a script or nohup
// starts it, the game leaves it ignored: the signal ends nothing.
struct Ignored {
    const char* name;
    int signal;
};

void PrintTo(const Ignored& i, std::ostream* os) {
    *os << i.name;
}

class StartedIgnoring : public InATerminalWith<Ignored> {};

TEST_P(StartedIgnoring, LeavesItIgnoredAndPlaysOn) {
    Game game({.via = Via::Terminal, .ignored_signals = {GetParam().signal}});
    ASSERT_TRUE(game.shows(menu(terminal)));
    game.send_signal(GetParam().signal);
    game.type("2\n");
    ASSERT_TRUE(game.shows(help)) << "the game is still there after the signal";
    game.type("x3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_EQ(visible(game.output()), visible(terminal.title + first_menu(terminal) + help +
                                              menu(terminal) + terminal.ending + "\n"));
}

INSTANTIATE_TEST_SUITE_P(BackgroundJobOrNohup, StartedIgnoring,
                         testing::Values(Ignored{"Sigint", SIGINT}, Ignored{"Sigquit", SIGQUIT},
                                         Ignored{"Sighup", SIGHUP}));

} // namespace
