// The real game stopped by job control and continued, as the foreground job
// of an interactive bash: while it is stopped the terminal has its own title
// and colours; continued (fg), the game takes the terminal again, shows the
// line it waits at once more and plays on at the same prompt. Job control
// needs the shell: in a session of its own, with no shell around it, the
// game would never be stopped at all. The shell's own words after the game
// show that every ending leaves it a line of its own, and no empty one.

#include "game_process.h"
#include "process_state.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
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

// What the game writes when it is continued at a prompt: the terminal taken
// again, then the prompt's line once more, in the colour it began in.
std::string continued_at(const Style& s, const std::string& line) {
    return taken_again(s) + line;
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

    // The shell up, and the game started from it as the foreground job.
    testing::AssertionResult runs_the_game() {
        if (auto up = started(); !up) return up;
        game_ = start_game();
        if (game_) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the game never came to the foreground:\n"
                                           << visible(terminal_.output());
    }

    // The game's process id, once runs_the_game() has started it.
    std::optional<pid_t> game() const { return game_; }

    // Types `keys` at the shell's prompt and waits for the next prompt.
    testing::AssertionResult command(const std::string& keys, const std::string& answer) {
        terminal_.type(keys);
        return terminal_.shows(answer + shell_prompt);
    }

    testing::AssertionResult exit() {
        terminal_.type("exit 0\n");
        return exited_normally(terminal_.finish().status);
    }

  private:
    Game terminal_;
    std::optional<pid_t> game_;
};

// Whether `pid` sleeps: waits for something, as the kernel says of it
// (state S in /proc/PID/stat, after the command's name in parentheses).
bool sleeps(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line(std::istreambuf_iterator<char>(stat), {});
    const auto name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") S") == 0;
}

// Waits until the game sleeps: once the test has seen the text before a
// prompt (or seen the game read), that is in its wait for input; once its
// output is held back (XOFF) and it has read what makes it write, in that
// write. A signal sent then finds it there, and not a moment before.
testing::AssertionResult waits(pid_t game) {
    for (int tries = 0; tries < 500; ++tries) {
        if (sleeps(game)) return testing::AssertionSuccess();
        usleep(10'000);
    }
    return testing::AssertionFailure() << "the game never waited";
}

using process_state::bytes_read_by;
using process_state::reads_past;

class JobControl : public InAShell {};

// The output since `from`, for a failure message.
std::string since(const Game& terminal, std::size_t from) {
    return visible(terminal.output().substr(from));
}

// As a player meets it: Ctrl-Z typed at the menu, then fg, twice over (the
// game must be ready for the second stop as for the first).
TEST_F(JobControl, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
    Shell shell;
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    ASSERT_TRUE(terminal.shows(texts::terminal.title + first_menu(texts::terminal)));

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
        ASSERT_TRUE(terminal.shows(game_path() + "\n" +
                                   continued_at(texts::terminal, normal_sgr + menu_prompt)));
    }

    // The same prompt, still waiting for its answer.
    terminal.type("2\n");
    ASSERT_TRUE(terminal.shows(help));
    terminal.type("x\n");
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    EXPECT_TRUE(shell.command("3\n", texts::terminal.ending + "\n"));
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=0\n"));
    EXPECT_TRUE(shell.exit());
}

// How often `needle` stands in `haystack`.
std::size_t times(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Started in the background where output stops a background job (stty
// tostop), the game is stopped by its first write, which never went out, and
// writes nothing while stopped: the terminal, with bash in the foreground,
// gets none of the game's bytes, no ending among them (a title popped that
// the game never pushed, the colours reset). Brought to the foreground (fg),
// it draws its menu once, whole.
TEST_F(JobControl, StoppedByItsFirstWriteInTheBackgroundDrawsTheMenuOnce) {
    Shell shell;
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.command("stty tostop\n", ""));
    Game& terminal = shell.terminal();
    terminal.type(game_path() + " &\n");
    ASSERT_TRUE(terminal.shows(shell_prompt));
    // bash reports the stop at a prompt after it.
    for (int tries = 0; tries < 50 && terminal.output().find("Stopped") == std::string::npos;
         ++tries) {
        usleep(100'000);
        terminal.type("\n");
        terminal.wait_for({shell_prompt}, 1s);
    }
    ASSERT_NE(terminal.output().find("Stopped"), std::string::npos) << visible(terminal.output());
    for (const std::string_view bytes : {"\x1b]2;", "\x1b[23;2t", "\x1b[0m", "\x1b[22;2t"})
        EXPECT_EQ(terminal.raw_output().find(bytes), std::string::npos)
            << "the stopped game wrote " << visible(bytes) << ": "
            << visible(terminal.raw_output());

    const std::size_t before_fg = terminal.output().size();
    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(menu_prompt)) << since(terminal, before_fg);
    const std::string after_fg = terminal.output().substr(before_fg);
    EXPECT_EQ(times(after_fg, clear_screen), 1u) << visible(after_fg);
    EXPECT_EQ(times(after_fg, menu_prompt), 1u) << visible(after_fg);
    EXPECT_TRUE(shell.command("3\n", texts::terminal.ending + "\n"));
    EXPECT_TRUE(shell.exit());
}

// An empty line at the menu (the terminal echoed its Enter), then a stop and
// fg: the menu's line is shown again, so the end of input then ends that
// line for the shell.
TEST_F(JobControl, EndOfInputAfterAnEmptyLineAndAStopEndsTheShownLine) {
    Shell shell;
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    const auto game = shell.game();
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    ASSERT_TRUE(waits(*game));
    const long long before = bytes_read_by(*game);
    terminal.type("\n");
    ASSERT_TRUE(reads_past(*game, before)); // the empty line taken, and passed over
    ASSERT_TRUE(waits(*game));
    terminal.type("\x1a"); // Ctrl-Z
    ASSERT_TRUE(terminal.shows(shell_prompt));
    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(game_path() + "\n" +
                               continued_at(texts::terminal, normal_sgr + menu_prompt)));
    EXPECT_TRUE(shell.command("\x04", texts::terminal.ending + "\n"));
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

class Stopped : public InAShellWith<Stop> {};

TEST_P(Stopped, HandsTheTerminalBackUntilContinued) {
    const Stop& stop = GetParam();
    const Style& s = *stop.style;
    Shell shell(stop.environment);
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    const auto game = shell.game();
    terminal.type("1\n2\n");
    ASSERT_TRUE(terminal.shows(first_guess_prompt));

    ASSERT_TRUE(waits(*game));
    kill(*game, stop.signal);
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(s.title + first_menu(s) + digit_count_prompt(s) + range(99) +
                                     first_guess_prompt + s.ending + job_stopped),
              std::string::npos)
        << visible(terminal.output());

    terminal.type("fg\n");
    ASSERT_TRUE(
        terminal.shows(game_path() + "\n" + continued_at(s, s.normal + first_guess_prompt)));
    terminal.type("50\n");
    ASSERT_TRUE(terminal.wait_for({higher(s), lower(s), play_again})) << visible(terminal.output());
    EXPECT_TRUE(shell.command("\x04", s.ending + "\n")); // Ctrl-D: end of input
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
// The signal that ends it waits for the next wait for input, which first
// shows the line again.
TEST_F(JobControl, GameTerminatedWhileStoppedHandsTheTerminalBackOnce) {
    Shell shell;
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    const auto game = shell.game();
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    ASSERT_TRUE(waits(*game));
    kill(*game, SIGTSTP);
    ASSERT_TRUE(terminal.shows(shell_prompt));
    kill(*game, SIGTERM);

    terminal.type("fg\n");
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_NE(terminal.output().find(game_path() + "\n" +
                                     continued_at(texts::terminal, normal_sgr + menu_prompt) +
                                     texts::terminal.ending + "\nTerminated\n"),
              std::string::npos)
        << visible(terminal.output());
    EXPECT_TRUE(shell.command("echo status=$?\n", "status=143\n")) << "ended by SIGTERM";
    EXPECT_TRUE(shell.exit());
}

// A stop that comes while the game writes its red text: continued, the game
// sets the colour in force again, red, before the rest of the text. The
// terminal's output is held back (XOFF, Ctrl-S) to catch the game inside
// the write of the rejected digit count's message.
TEST_F(JobControl, StopInTheMiddleOfRedTextSetsTheRedAgain) {
    Shell shell;
    ASSERT_TRUE(shell.started());
    Game& terminal = shell.terminal();
    ASSERT_TRUE(shell.command("stty ixon\n", ""));
    const auto game = shell.start_game();
    ASSERT_TRUE(game) << visible(terminal.output());
    terminal.type("1\n");
    ASSERT_TRUE(terminal.shows(digit_count_prompt(texts::terminal)));

    ASSERT_TRUE(waits(*game));
    const long long before = bytes_read_by(*game);
    terminal.type("\x13"
                  "abc\n"); // XOFF, then a digit count that is no number
    ASSERT_TRUE(reads_past(*game, before));
    ASSERT_TRUE(waits(*game)); // in the write that XOFF holds back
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
    EXPECT_TRUE(shell.command("n3\n", texts::terminal.ending + "\n"));
    EXPECT_TRUE(shell.exit());
}

// Continued at any prompt, the game shows the line it waits at again, in
// the colours it had, and nothing else; the answer typed then is taken.
struct Prompt {
    const char* name;
    std::string input;                 // typed to reach the prompt
    std::string prompt;                // what the game writes there last
    std::string shown_again;           // the prompt's line, from the colour it began in
    std::string end_of_input = "\x04"; // Ctrl-D, once for each prompt it passes
};

void PrintTo(const Prompt& p, std::ostream* os) {
    *os << p.name;
}

class Continued : public InAShellWith<Prompt> {};

TEST_P(Continued, ShowsTheLineItWaitsAtAgain) {
    const Prompt& prompt = GetParam();
    Shell shell;
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    const auto game = shell.game();
    terminal.type(prompt.input);
    ASSERT_TRUE(terminal.shows(prompt.prompt));
    // Stopped in its wait, however busy the machine: a prompt on the screen
    // may still be on its way out of the game.
    ASSERT_TRUE(waits(*game));
    terminal.type("\x1a"); // Ctrl-Z
    ASSERT_TRUE(terminal.shows(shell_prompt));

    const std::size_t before_fg = terminal.output().size();
    terminal.type("fg\n");
    const std::string continued = continued_at(texts::terminal, prompt.shown_again);
    ASSERT_TRUE(terminal.shows(continued));
    EXPECT_EQ(terminal.output().substr(before_fg), game_path() + "\n" + continued)
        << since(terminal, before_fg);
    EXPECT_TRUE(shell.command(prompt.end_of_input, texts::terminal.ending + "\n"));
    EXPECT_TRUE(shell.exit());
}

// The prompts' lines: what follows the last line end the game wrote there.
std::string last_line_of(const std::string& text) {
    return text.substr(text.rfind('\n') + 1);
}
const std::string digit_count_line = last_line_of(digit_count_prompt(texts::terminal));
const std::string help_line = last_line_of(help);
const std::string hint_line = last_line_of(higher(texts::terminal));

INSTANTIATE_TEST_SUITE_P(
    AtEachPrompt, Continued,
    testing::Values(Prompt{"Menu", "", menu_prompt, normal_sgr + menu_prompt},
                    Prompt{"HelpScreen", "2\n", help_line, normal_sgr + help_line, "\x04\x04"},
                    Prompt{"DigitCount", "1\n", digit_count_line, normal_sgr + digit_count_line},
                    Prompt{"FirstGuess", "1\n1\n", first_guess_prompt,
                           normal_sgr + first_guess_prompt},
                    Prompt{"Hint", "1\n1\n0\n", hint_line, hint_line},
                    Prompt{"RejectedDigitCount", "1\n0\n", play_again, normal_sgr + play_again}));

// However the game ends, what the shell writes next (its report, its prompt)
// starts a line of its own right after the game's ending: the game ends its
// prompt's line where the shell would not, and leaves no empty line where it
// would (bash starts a line after an interrupt).
struct ShellAfter {
    const char* name;
    std::string keys; // typed at the menu
    int signal;       // sent to the game at the menu; 0 for none
    std::string game_then_shell;
};

void PrintTo(const ShellAfter& a, std::ostream* os) {
    *os << a.name;
}

class ShellsNextWords : public InAShellWith<ShellAfter> {};

TEST_P(ShellsNextWords, StartALineOfTheirOwn) {
    const ShellAfter& after = GetParam();
    Shell shell;
    ASSERT_TRUE(shell.runs_the_game());
    Game& terminal = shell.terminal();
    const auto game = shell.game();
    ASSERT_TRUE(terminal.shows(menu(texts::terminal)));
    terminal.type(after.keys);
    if (after.signal) {
        ASSERT_TRUE(waits(*game));
        kill(*game, after.signal);
    }
    ASSERT_TRUE(terminal.shows(shell_prompt));
    EXPECT_TRUE(terminal.output().ends_with(menu_prompt + after.game_then_shell + shell_prompt))
        << visible(terminal.output());
    EXPECT_TRUE(shell.exit());
}

INSTANTIATE_TEST_SUITE_P(
    ByEnding, ShellsNextWords,
    testing::Values(
        ShellAfter{"Quit", "3\n", 0, texts::terminal.ending + "\n"}, // nothing echoes here
        ShellAfter{"EndOfInput", "\x04", 0, texts::terminal.ending + "\n"},
        ShellAfter{"CtrlC", "\x03", 0, texts::terminal.ending + "\n"}, // bash's line end
        ShellAfter{"Sigterm", "", SIGTERM, texts::terminal.ending + "\nTerminated\n"},
        ShellAfter{"Sighup", "", SIGHUP, texts::terminal.ending + "\nHangup\n"}));

} // namespace
