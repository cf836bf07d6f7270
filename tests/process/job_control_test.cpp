// The real game stopped by job control and continued, as the foreground job
// of an interactive bash: while it is stopped the terminal has its own title
// and colours; continued (fg), the game takes the terminal again and plays
// on at the same prompt. Job control needs the shell: in a session of its
// own, with no shell around it, the game would never be stopped at all.

#include "game_process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace process;
using namespace texts;

// What the game writes when it is continued: its title again, pushed over
// the terminal's own, and the colour it was stopped in ("Normal" at every
// prompt).
std::string taken_again(const Style& s) {
    return s.title + s.normal;
}

// How bash reports a job that has stopped, right after the game's last bytes.
const std::string job_stopped = "\n[1]+  Stopped";

class Shell {
  public:
    explicit Shell(Options::Environment environment = {})
        : terminal_({.via = Via::Terminal,
                     .environment = std::move(environment),
                     .job_control_shell = true}) {
        EXPECT_TRUE(terminal_.shows(shell_prompt));
    }

    Game& terminal() { return terminal_; }

    // Starts the game as the foreground job and returns its process id.
    pid_t start_game() {
        terminal_.type(game_path() + "\n");
        for (int tries = 0; tries < 500 && terminal_.foreground() == terminal_.pid(); ++tries)
            terminal_.wait_for({}, 10ms);
        return terminal_.foreground();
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

// As a player meets it: Ctrl-Z typed at the menu, then fg.
TEST(JobControl, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
    Shell shell;
    Game& terminal = shell.terminal();
    shell.start_game();
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));

    terminal.type("\x1a"); // Ctrl-Z
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(texts::terminal.title + menu(texts::terminal) +
                                     texts::terminal.ending + job_stopped),
              std::string::npos)
        << "the game's last bytes before the shell's report:\n"
        << visible(terminal.output());

    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(game_path() + "\n" + taken_again(texts::terminal)));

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

class Stopped : public testing::TestWithParam<Stop> {};

TEST_P(Stopped, HandsTheTerminalBackUntilContinued) {
    const Stop& stop = GetParam();
    const Style& s = *stop.style;
    Shell shell(stop.environment);
    Game& terminal = shell.terminal();
    const pid_t game = shell.start_game();
    terminal.type("1\n2\n");
    ASSERT_TRUE(terminal.shows(first_guess_prompt));

    kill(game, stop.signal);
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
TEST(JobControl, GameTerminatedWhileStoppedHandsTheTerminalBackOnce) {
    Shell shell;
    Game& terminal = shell.terminal();
    const pid_t game = shell.start_game();
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    kill(game, SIGTSTP);
    ASSERT_TRUE(terminal.shows(shell_prompt));
    kill(game, SIGTERM);

    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(game_path() + "\n" + taken_again(texts::terminal) +
                                     texts::terminal.ending + "Terminated\n"),
              std::string::npos)
        << visible(terminal.output());
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=143\n")) << "ended by SIGTERM";
    EXPECT_TRUE(shell.exit());
}

} // namespace
