// The console layer on a terminal and where there is none.

#include "console/console.h"
#include "console/console_posix.h"
#include "console/line_posix.h"
#include "console/terminal_posix.h"
#include "process_state.h"
#include "skips.h"
#include "text_in_memory.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace texts;

constexpr console::Features colour_terminal{.colour = true, .control = true};

// The player's shell is bash unless a test says otherwise.
class Console : public testing::Test {
  protected:
    StringWriter out;
    void SetUp() override { setenv("SHELL", "/bin/bash", 1); }
    void TearDown() override { console::use({}); }
};

TEST_F(Console, WritesTheSequenceOfEachColourName) {
    console::use_terminal(colour_terminal);
    console::cvqt(out, "Red");
    out << "r";
    console::cvqt(out, "Normal");
    out << "n";
    console::cvqt(out, "Green");
    out << "g";
    EXPECT_EQ(out.text(), red_sgr + "r" + normal_sgr + "n" + green_sgr + "g");
}

// Terminals erase in the background in force: the first clear comes after
// the game's own colour, and later ones find it still in force.
TEST_F(Console, ClearsInTheGamesColourFromTheTopLeft) {
    console::use_terminal(colour_terminal);
    console::clear(out);
    EXPECT_EQ(out.text(), normal_sgr + clear_screen) << "the first clear";
    console::cvqt(out, "Green");
    out.forget();
    console::clear(out);
    EXPECT_EQ(out.text(), clear_screen) << "a clear with the green in force";
}

TEST_F(Console, ClearsWithoutColourWhereNoneIsWanted) {
    console::use_terminal({.colour = false, .control = true});
    console::clear(out);
    EXPECT_EQ(out.text(), clear_screen);
}

TEST_F(Console, SetsTheTitleWithOsc2AfterKeepingTheOldOne) {
    console::use_terminal(colour_terminal);
    console::set_title(out, latin.window_title);
    EXPECT_EQ(out.text(), game_title);
}

// How the game ends, by what reached the terminal before: the shell gets a
// line of its own, and no empty one.
struct Ending {
    const char* name;
    console::Features features;
    bool terminal;
    std::string last_text; // the last the game showed
    std::string bytes;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class Closing : public Console, public testing::WithParamInterface<Ending> {};

TEST_P(Closing, GivesBackTitleThenColoursThenTheLine) {
    if (GetParam().terminal)
        console::use_terminal(GetParam().features);
    else
        console::use(GetParam().features);
    console::posix::line::showing(GetParam().last_text);
    console::close(out);
    EXPECT_EQ(out.text(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    ByFeatures, Closing,
    testing::Values(Ending{"AfterAPrompt", colour_terminal, true, menu_prompt,
                           terminal.ending + "\n"},
                    Ending{"AfterALineEnd", colour_terminal, true, bravo(42, 3), terminal.ending},
                    Ending{"AfterALineEndAndAColour", colour_terminal, true, range(99) + normal_sgr,
                           terminal.ending},
                    Ending{"AfterTwoColours", colour_terminal, true,
                           range(99) + red_sgr + normal_sgr, terminal.ending},
                    Ending{"AfterAColouredPrompt", colour_terminal, true, higher(terminal),
                           terminal.ending + "\n"},
                    Ending{"AfterALineTooLongToKeep", colour_terminal, true, std::string(1000, 'x'),
                           terminal.ending + "\n"},
                    Ending{"AfterALineExactlyAsLongAsKept", colour_terminal, true,
                           std::string(256, 'x'), terminal.ending + "\n"},
                    Ending{"NoColorAsked",
                           {.colour = false, .control = true},
                           true,
                           "3 : Quit\n",
                           colourless.ending},
                    Ending{"DumbTerminal", {}, true, menu_prompt, "\n"},
                    Ending{"NoTerminal", {}, false, menu_prompt, ""}));

// The line the cursor is on, shown again on the fresh line that fg leaves:
// in the colour it began in, as the bytes shown before it switched to last,
// unless it starts with a switch of its own; nothing where it was not kept
// whole.
struct LineAgain {
    const char* name;
    console::Features features;
    std::vector<std::string> shown; // the game's writes, in order
    std::string again;
};

void PrintTo(const LineAgain& l, std::ostream* os) {
    *os << l.name;
}

class ShowingAgain : public Console, public testing::WithParamInterface<LineAgain> {};

TEST_P(ShowingAgain, WritesTheLineInTheColourItBeganIn) {
    console::use_terminal(GetParam().features);
    for (const std::string& text : GetParam().shown)
        console::posix::line::showing(text);
    console::posix::line::write_again(out);
    EXPECT_EQ(out.text(), GetParam().again);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShowingAgain,
    testing::Values(
        LineAgain{"MenuPrompt",
                  colour_terminal,
                  {normal_sgr + "\n" + menu_prompt},
                  normal_sgr + menu_prompt},
        LineAgain{"ColourSwitchedInAnEarlierWrite",
                  colour_terminal,
                  {green_sgr + "Bravo!\n", "prompt"},
                  green_sgr + "prompt"},
        LineAgain{"TwoSwitchesBeforeTheLine",
                  colour_terminal,
                  {red_sgr + green_sgr + "x\nprompt"},
                  green_sgr + "prompt"},
        LineAgain{"StartsWithASwitchOfItsOwn",
                  colour_terminal,
                  {green_sgr + "x" + higher(terminal)},
                  higher(terminal).substr(1)},
        LineAgain{"WithoutColours",
                  {.colour = false, .control = true},
                  {"x\n" + menu_prompt},
                  menu_prompt},
        LineAgain{"ExactlyAsLongAsKept",
                  colour_terminal,
                  {"\n" + std::string(256, 'x')},
                  std::string(256, 'x')},
        LineAgain{"LongerThanKept", colour_terminal, {"\n" + std::string(257, 'x')}, ""},
        LineAgain{"OutgrownInALaterWrite", colour_terminal, {"\nabc", std::string(300, 'x')}, ""}));

// After fg the line is shown again only once: not where the game's next text
// went out since the stop, whether it was written whole after it or cut
// short by it.
TEST_F(Console, AStopIsForgottenOnceTextWentOutAfterIt) {
    console::use_terminal(colour_terminal);
    console::posix::line::stopped();
    console::posix::line::showing(menu_prompt);
    EXPECT_FALSE(console::posix::line::stopped_since_shown()) << "a write after the stop";

    static bool stop_cut_it_short;
    stop_cut_it_short = false;
    console::posix::TerminalOutput output([](const char*, unsigned size) -> long {
        if (stop_cut_it_short) return size;
        stop_cut_it_short = true;
        console::posix::line::stopped(); // as the stop's handler does, once continued
        errno = EINTR;
        return -1;
    });
    output << menu_prompt;
    EXPECT_TRUE(output.flush());
    EXPECT_TRUE(stop_cut_it_short);
    EXPECT_FALSE(console::posix::line::stopped_since_shown())
        << "the text, interrupted by the stop, went out after it";
}

// The title left where the terminal cannot pop its own: the shell's name, or
// none where it would be anything but a plain name.
struct Shell {
    const char* name;
    std::optional<std::string> variable; // SHELL; none for unset
    std::string title;
};

void PrintTo(const Shell& s, std::ostream* os) {
    *os << s.name;
}

class NeutralTitle : public Console, public testing::WithParamInterface<Shell> {};

TEST_P(NeutralTitle, IsTheShellsPlainName) {
    if (GetParam().variable)
        setenv("SHELL", GetParam().variable->c_str(), 1);
    else
        unsetenv("SHELL");
    console::use_terminal(colour_terminal);
    console::close(out);
    EXPECT_EQ(out.text(), neutral_title(GetParam().title) + title_pop + colours_reset);
}

INSTANTIATE_TEST_SUITE_P(
    FromShell, NeutralTitle,
    testing::Values(Shell{"Bash", "/bin/bash", "bash"},
                    Shell{"Fish", "/usr/local/bin/fish", "fish"},
                    Shell{"NoDirectory", "zsh", "zsh"}, Shell{"Unset", std::nullopt, ""},
                    Shell{"Empty", "", ""}, Shell{"EscapesInIt", "/bin/sh\x1b]2;x\x07\x1b[2J", ""},
                    Shell{"NotAscii", "/bin/\xd1\x88", ""}, Shell{"Delete", "/bin/sh\x7f", ""},
                    Shell{"TooLong", "/bin/" + std::string(65, 'x'), ""},
                    Shell{"LongestKept", "/bin/" + std::string(64, 'x'), std::string(64, 'x')}));

TEST_F(Console, WritesNothingWhereThereIsNoTerminal) {
    console::use({});
    console::set_title(out, latin.window_title);
    console::clear(out);
    console::cvqt(out, "Red");
    console::posix::line::showing(menu_prompt);
    console::close(out);
    EXPECT_EQ(out.text(), "");
}

// Everything a child process writes to its terminal, until it has gone.
std::string read_until_gone(int terminal) {
    std::string bytes;
    for (;;) {
        struct pollfd p {
            terminal, POLLIN, 0
        };
        if (poll(&p, 1, 5000) <= 0) return bytes + "(the child wrote nothing more for 5 s)";
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return bytes; // EIO: the child and its terminal have gone
    }
}

// What a terminal shows of a line end: carriage return and line feed.
std::string on_a_terminal(const std::string& line_end) {
    return line_end == "\n" ? "\r\n" : line_end;
}

struct ChildEnded {
    int status = 0;
    std::string written;
};

// Runs `game` in a child on a terminal of its own, as the game runs: the
// console opened, the title set, then whatever `game` does with the output.
ChildEnded run_on_a_terminal(const std::function<void(console::Writer&)>& game,
                             console::Writer& standard_output) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return {-1, "forkpty failed"};
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        setenv("SHELL", "/bin/bash", 1);
        unsetenv("NO_COLOR");
        console::Writer& out = standard_output;
        console::open();
        console::set_title(out, latin.window_title);
        game(out);
        _exit(0);
    }
    ChildEnded ended;
    ended.written = read_until_gone(terminal);
    close(terminal);
    waitpid(child, &ended.status, 0);
    return ended;
}

// A signal that comes once the game has handed the terminal back, between
// its last write and its exit, finds nothing left to hand back: the title is
// popped once, not twice.
// The console on a pseudo-terminal of its own: skipped, saying why, where
// none can be opened.
using ConsoleOnATerminal = SkippedWhere<why_no_pseudo_terminal>;

TEST_F(ConsoleOnATerminal, SignalAfterTheEndingWritesNothingMore) {
    const ChildEnded ended = run_on_a_terminal(
        [](console::Writer& out) {
            console::close(out);
            raise(SIGTERM);
        },
        console::standard_output());
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM)
        << "status " << ended.status;
    EXPECT_EQ(ended.written, game_title + terminal.ending + on_a_terminal("\n"));
}

// Input typed before the prompt went out was echoed above it: reading it
// moves no cursor. What is typed after it does: an empty line typed then
// leaves the cursor at the start of the next line, and the ending starts
// none of its own.
TEST_F(ConsoleOnATerminal, InputTypedAheadMovesNoCursorWhatFollowsDoes) {
    for (const bool blank_line_after : {false, true}) {
        int terminal = -1;
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            console::use_terminal({.colour = true}); // the ending: SGR 0, then a line end if due
            struct pollfd typed {
                STDIN_FILENO, POLLIN, 0
            };
            if (poll(&typed, 1, 5000) != 1) _exit(2);
            console::posix::TerminalOutput out;
            console::posix::TerminalInput in(out);
            out << "prompt: " << console::flush;
            while (in.take() != '\n') {
            }
            if (blank_line_after)
                while (in.take() != '\n') {
                }
            console::close(out);
            _exit(0);
        }
        ASSERT_EQ(write(terminal, "1\n", 2), 2);
        std::string written;
        if (blank_line_after) {
            ASSERT_TRUE(process_state::reads_past(child, 1)); // "1\n" read, and nothing else
            ASSERT_EQ(write(terminal, "\n", 1), 1);
        }
        written += read_until_gone(terminal);
        close(terminal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(written, blank_line_after ? "1\r\nprompt: \r\n" + colours_reset
                                            : "1\r\nprompt: " + colours_reset + "\r\n")
            << (blank_line_after ? "with an empty line after the prompt" : "typed ahead alone");
    }
}

// A signal that ends the game before anything went out (its first write was
// still to come) finds nothing taken, and hands nothing back: no ending lands
// in a terminal that the game never wrote to.
TEST_F(ConsoleOnATerminal, SignalBeforeTheFirstWriteWritesNothing) {
    const ChildEnded ended =
        run_on_a_terminal([](console::Writer&) { raise(SIGTERM); }, console::standard_output());
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM)
        << "status " << ended.status;
    EXPECT_EQ(ended.written, "");
}

// Standard output whose first write brings a signal with it, as one can come
// at any moment: here, while close() writes the ending.
long write_with_a_signal(const char* bytes, unsigned size) {
    static bool signalled = false;
    if (!signalled) {
        signalled = true;
        raise(SIGTERM);
    }
    return console::internal::write_text(bytes, size);
}

// The ending is written once and whole: by close(), with the signal taken
// after it, which then finds the terminal handed back.
TEST_F(ConsoleOnATerminal, SignalInsideTheEndingWaitsForIt) {
    console::posix::TerminalOutput standard_output(write_with_a_signal);
    const ChildEnded ended =
        run_on_a_terminal([](console::Writer& out) { console::close(out); }, standard_output);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM)
        << "status " << ended.status;
    EXPECT_EQ(ended.written, game_title + terminal.ending + on_a_terminal("\n"));
}

} // namespace
