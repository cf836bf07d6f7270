// The console layer on a terminal and where there is none.

#include "console/console.h"
#include "console/streams.h"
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
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace texts;

constexpr console::Features colour_terminal{.colour = true, .control = true, .terminal = true};

// The player's shell is bash unless a test says otherwise.
class Console : public testing::Test {
  protected:
    StringWriter out;
    void SetUp() override { setenv("SHELL", "/bin/bash", 1); }
    void TearDown() override { console::use({}); }
};

TEST_F(Console, WritesTheSequenceOfEachColourName) {
    console::use(colour_terminal);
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
    console::use(colour_terminal);
    console::clear(out);
    EXPECT_EQ(out.text(), normal_sgr + clear_screen) << "the first clear";
    console::cvqt(out, "Green");
    out.forget();
    console::clear(out);
    EXPECT_EQ(out.text(), clear_screen) << "a clear with the green in force";
}

TEST_F(Console, ClearsWithoutColourWhereNoneIsWanted) {
    console::use({.colour = false, .control = true, .terminal = true});
    console::clear(out);
    EXPECT_EQ(out.text(), clear_screen);
}

TEST_F(Console, SetsTheTitleWithOsc2AfterKeepingTheOldOne) {
    console::use(colour_terminal);
    console::set_title(out, latin.window_title);
    EXPECT_EQ(out.text(), game_title);
}

// How the game ends, by what reached the terminal before: the shell gets a
// line of its own, and no empty one.
struct Ending {
    const char* name;
    console::Features features;
    std::string last_text; // the last the game showed
    std::string bytes;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class Closing : public Console, public testing::WithParamInterface<Ending> {};

TEST_P(Closing, GivesBackTitleThenColoursThenTheLine) {
    console::use(GetParam().features);
    console::internal::terminal_line().showing(GetParam().last_text);
    console::close(out);
    EXPECT_EQ(out.text(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    ByFeatures, Closing,
    testing::Values(
        Ending{"AfterAPrompt", colour_terminal, menu_prompt, terminal.ending + "\n"},
        Ending{"AfterALineEnd", colour_terminal, bravo(42, 3), terminal.ending},
        Ending{"AfterALineEndAndAColour", colour_terminal, range(99) + normal_sgr, terminal.ending},
        Ending{"AfterAColouredPrompt", colour_terminal, higher(terminal), terminal.ending + "\n"},
        Ending{"AfterALineTooLongToKeep", colour_terminal, std::string(1000, 'x'),
               terminal.ending + "\n"},
        Ending{"NoColorAsked",
               {.colour = false, .control = true, .terminal = true},
               "3 : Quit\n",
               colourless.ending},
        Ending{"DumbTerminal", {.terminal = true}, menu_prompt, "\n"},
        Ending{"NoTerminal", {}, menu_prompt, ""}));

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
    console::use(colour_terminal);
    console::close(out);
    EXPECT_EQ(out.text(), neutral_title(GetParam().title) + title_pop + colours_reset);
}

INSTANTIATE_TEST_SUITE_P(
    FromShell, NeutralTitle,
    testing::Values(Shell{"Bash", "/bin/bash", "bash"},
                    Shell{"Fish", "/usr/local/bin/fish", "fish"},
                    Shell{"NoDirectory", "zsh", "zsh"}, Shell{"Unset", std::nullopt, ""},
                    Shell{"Empty", "", ""}, Shell{"EscapesInIt", "/bin/sh\x1b]2;x\x07\x1b[2J", ""},
                    Shell{"NotAscii", "/bin/\xd1\x88", ""},
                    Shell{"TooLong", "/bin/" + std::string(65, 'x'), ""},
                    Shell{"LongestKept", "/bin/" + std::string(64, 'x'), std::string(64, 'x')}));

TEST_F(Console, WritesNothingWhereThereIsNoTerminal) {
    console::use({});
    console::set_title(out, latin.window_title);
    console::clear(out);
    console::cvqt(out, "Red");
    console::internal::terminal_line().showing(menu_prompt);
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
                             console::internal::StandardOutput& standard_output) {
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
TEST(ConsoleOnATerminal, SignalAfterTheEndingWritesNothingMore) {
    console::internal::StandardOutput standard_output(console::internal::terminal_line());
    const ChildEnded ended = run_on_a_terminal(
        [](console::Writer& out) {
            console::close(out);
            raise(SIGTERM);
        },
        standard_output);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM)
        << "status " << ended.status;
    EXPECT_EQ(ended.written, game_title + terminal.ending + on_a_terminal("\n"));
}

// Standard output whose first flush brings a signal with it, as one can come
// at any moment: here, while close() writes the ending.
class SignalledOutput : public console::internal::StandardOutput {
  public:
    SignalledOutput() : StandardOutput(console::internal::terminal_line()) {}

  protected:
    bool hand_on(std::string_view text) override {
        if (!signalled_) {
            signalled_ = true;
            raise(SIGTERM);
        }
        return StandardOutput::hand_on(text);
    }

  private:
    bool signalled_ = false;
};

// The ending is written once and whole: by close(), with the signal taken
// after it, which then finds the terminal handed back.
TEST(ConsoleOnATerminal, SignalInsideTheEndingWaitsForIt) {
    SignalledOutput standard_output;
    const ChildEnded ended =
        run_on_a_terminal([](console::Writer& out) { console::close(out); }, standard_output);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM)
        << "status " << ended.status;
    EXPECT_EQ(ended.written, game_title + terminal.ending + on_a_terminal("\n"));
}

} // namespace
