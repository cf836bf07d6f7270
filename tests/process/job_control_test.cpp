// The real game stopped by job control and continued, as the foreground job
// of an interactive bash: while it is stopped the terminal has its own title
// and colours; continued (fg), the game takes the terminal again and plays
// on at the same prompt. Job control needs the shell: in a session of its
// own, with no shell around it, the game would never be stopped at all.

#include "game_process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace process;
using namespace texts;

// What the game writes when it is continued: its title again, pushed over
// the terminal's own, and the colour it was stopped in, "Normal" at every
// prompt.
std::string taken_again(const Style& s, const std::optional<std::string>& colour = {}) {
    return s.title + colour.value_or(s.normal);
}

// How bash reports a job that has stopped, right after the game's last bytes.
const std::string job_stopped = "\n[1]+  Stopped";

class Shell {
  public:
    explicit Shell(Options::Environment environment = {})
        : terminal_({.via = Via::Terminal,
                     .environment = std::move(environment),
                     .job_control_shell = true}) {}

    Game& terminal() { return terminal_; }

    // Whether the shell has come up and waits at its prompt.
    testing::AssertionResult started() { return terminal_.shows(shell_prompt); }

    // Starts the game as the foreground job: its process id, or nothing if
    // it never became the foreground job.
    std::optional<pid_t> start_game() {
        terminal_.type(game_path() + "\n");
        for (int tries = 0; tries < 500; ++tries) {
            const pid_t foreground = terminal_.foreground();
            if (foreground > 0 && foreground != terminal_.pid()) return foreground;
            terminal_.wait_for({}, 10ms);
        }
        return std::nullopt;
    }

    // Types `keys` at the shell's prompt and waits for the next prompt.
    testing::AssertionResult command(const std::string& keys, const std::string& answer) {
        terminal_.type(keys);
        return terminal_.shows(answer + shell_prompt);
    }

    testing::AssertionResult exit() {
        terminal_.type("exit\n");
        return exited_normally(terminal_.finish().status);
    }

  private:
    Game terminal_;
};

class JobControl : public InATerminal {};

// The output since `from`, for a failure message.
std::string since(const Game& terminal, std::size_t from) {
    return visible(terminal.output().substr(from));
}

// As a player meets it: Ctrl-Z typed at the menu, then fg, twice over (the
// game must be ready for the second stop as for the first).
TEST_F(JobControl, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
    Shell shell;
    ASSERT_TRUE(shell.started());
    Game& terminal = shell.terminal();
    ASSERT_TRUE(shell.start_game()) << "the game never came to the foreground:\n"
                                    << visible(terminal.output());
    ASSERT_TRUE(terminal.shows(texts::terminal.title + menu(texts::terminal)));

    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(stop == 1 ? "the first stop" : "the second stop");
        const std::size_t before_stop = terminal.output().size();
        terminal.type("\x1a"); // Ctrl-Z
        ASSERT_TRUE(terminal.shows(shell_prompt));
        EXPECT_TRUE(
            terminal.output().substr(before_stop).starts_with(texts::terminal.ending + job_stopped))
            << "the game's last bytes before the shell's report:\n"
            << since(terminal, before_stop);

        terminal.type("fg\n");
        ASSERT_TRUE(terminal.shows(game_path() + "\n" + taken_again(texts::terminal)));
    }

    // The same prompt, still waiting for its answer.
    terminal.type("2\n");
    ASSERT_TRUE(terminal.shows(help));
    terminal.type("x\n");
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    EXPECT_TRUE(shell.command("3\n", texts::terminal.ending));
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=0\n"));
    EXPECT_TRUE(shell.exit());
}

// Each signal that stops the game, sent at a prompt in a round.
struct Stop {
    const char* name;
    int signal;
    const Style* style;
    Options::Environment environment{};
};

void PrintTo(const Stop& s, std::ostream* os) {
    *os << s.name;
}

class Stopped : public InATerminalWith<Stop> {};

TEST_P(Stopped, HandsTheTerminalBackUntilContinued) {
    const Stop& stop = GetParam();
    const Style& s = *stop.style;
    Shell shell(stop.environment);
    ASSERT_TRUE(shell.started());
    Game& terminal = shell.terminal();
    const auto game = shell.start_game();
    ASSERT_TRUE(game) << visible(terminal.output());
    terminal.type("1\n2\n");
    ASSERT_TRUE(terminal.shows(first_guess_prompt));

    kill(*game, stop.signal);
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(s.title + menu(s) + digit_count_prompt(s) + range(99) +
                                     first_guess_prompt + s.ending + job_stopped),
              std::string::npos)
        << visible(terminal.output());

    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(game_path() + "\n" + taken_again(s)));
    terminal.type("50\n");
    ASSERT_TRUE(terminal.wait_for({higher(s), lower(s), play_again})) << visible(terminal.output());
    EXPECT_TRUE(shell.command("\x04", s.ending)); // Ctrl-D: end of input
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=0\n"));
    EXPECT_TRUE(shell.exit());
}

INSTANTIATE_TEST_SUITE_P(
    BySignal, Stopped,
    testing::Values(Stop{"Sigtstp", SIGTSTP, &texts::terminal},
                    Stop{"Sigttin", SIGTTIN, &texts::terminal},
                    Stop{"Sigttou", SIGTTOU, &texts::terminal},
                    Stop{"SigtstpWithNoColor", SIGTSTP, &colourless, {{"NO_COLOR", "1"}}}));

// A game ended while it is stopped takes the terminal again when continued,
// then hands it back as it ends: the title is pushed and popped in pairs.
TEST_F(JobControl, GameTerminatedWhileStoppedHandsTheTerminalBackOnce) {
    Shell shell;
    ASSERT_TRUE(shell.started());
    Game& terminal = shell.terminal();
    const auto game = shell.start_game();
    ASSERT_TRUE(game) << visible(terminal.output());
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    kill(*game, SIGTSTP);
    ASSERT_TRUE(terminal.shows(shell_prompt));
    kill(*game, SIGTERM);

    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(game_path() + "\n" + taken_again(texts::terminal) +
                                     texts::terminal.ending + "Terminated\n"),
              std::string::npos)
        << visible(terminal.output());
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=143\n")) << "ended by SIGTERM";
    EXPECT_TRUE(shell.exit());
}

// Whether `pid` sleeps in a write(2), as its blocked output makes it.
bool blocked_in_write(pid_t pid) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    return syscall >> number && number == std::to_string(SYS_write);
}

// A stop that comes while the game writes its red text: continued, the game
// sets the colour in force again, red, before the rest of the text. The
// terminal's output is held back (XOFF, Ctrl-S) to catch the game inside
// the write of " Nevaliden izbor ..." at the digit count.
TEST_F(JobControl, StopInTheMiddleOfRedTextSetsTheRedAgain) {
    Shell shell;
    ASSERT_TRUE(shell.started());
    Game& terminal = shell.terminal();
    ASSERT_TRUE(shell.command("stty ixon\n", ""));
    const auto game = shell.start_game();
    ASSERT_TRUE(game) << visible(terminal.output());
    terminal.type("1\n");
    ASSERT_TRUE(terminal.shows(digit_count_prompt(texts::terminal)));

    terminal.type("\x13"
                  "abc\n"); // XOFF, then a digit count that is no number
    bool blocked = false;
    for (int tries = 0; tries < 500 && !(blocked = blocked_in_write(*game)); ++tries)
        usleep(10'000);
    ASSERT_TRUE(blocked) << "the game never waited in a write";
    kill(*game, SIGTSTP);
    terminal.type("\x11"); // XON: the game hands the terminal back and stops
    ASSERT_TRUE(terminal.shows(shell_prompt));

    const std::size_t before_fg = terminal.output().size();
    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(play_again));
    EXPECT_EQ(terminal.output().substr(before_fg),
              game_path() + "\n" + taken_again(texts::terminal, texts::terminal.red) +
                  rejected(texts::terminal) + play_again)
        << since(terminal, before_fg);
    EXPECT_TRUE(shell.command("n3\n", texts::terminal.ending));
    EXPECT_TRUE(shell.exit());
}

} // namespace
