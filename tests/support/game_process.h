#pragma once

// Runs the built game as a player or a script meets it: through pipes, or in
// a pseudo-terminal, reading what it writes as it writes it.

#include "skips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace process {

using namespace std::chrono_literals;

enum class Via { Pipes, Terminal };

struct Options {
    Via via = Via::Pipes;
    // Variables set (or, with no value, removed) for the game alone.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    Environment environment{};
    std::vector<std::string> arguments{};
    // Where standard output goes; File (output_file) also in a terminal,
    // whose input then stays the terminal.
    enum class Output { Captured, DevNull, Closed, ReaderGone, File } output = Output::Captured;
    std::string output_file{};
    bool ignore_sigpipe = false;
    // Signals that the game is started with ignored, as a background job of
    // a script or nohup starts it.
    std::vector<int> ignored_signals{};
    // In a terminal: echo what is typed, as a terminal does for a person;
    // or, as `stty -echo echonl` sets it, only the line ends.
    bool echo = false;
    bool echo_newline = false;
    // In a terminal: standard input closed (`game <&-`), the output still
    // the terminal.
    bool input_closed = false;
    // In a terminal: typed (and echoed) before the game starts.
    std::string typed_before_start{};
    // In a terminal: start an interactive bash with job control (prompt
    // shell_prompt) instead of the game, for the test to start the game from.
    bool job_control_shell = false;
};

inline const std::string shell_prompt = "shell$ ";

struct Ending {
    int status = -1; // as waitpid() reports it
    struct rusage usage {};
};

class Game {
  public:
    explicit Game(Options options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Types `input` as the player would, reading whatever the game writes
    // meanwhile so that neither side waits on the other.
    void type(std::string_view input);

    // Ends the input: closes the pipe, or types end-of-file at a terminal.
    void close_input();

    // Reads until the output ends with one of `endings` (the one found is
    // returned) or the time is up (nothing returned). Only output that came
    // after the last ending found counts: the game has to answer anew.
    std::optional<std::string> wait_for(std::initializer_list<std::string_view> endings,
                                        std::chrono::milliseconds timeout = 5s);
    testing::AssertionResult shows(std::string_view ending, std::chrono::milliseconds timeout = 5s);

    // Reads the output to its end and waits for the game to exit.
    Ending finish(std::chrono::milliseconds timeout = 60s);

    void send_signal(int signal);

    // In a terminal: the process group in the foreground, which is the game
    // once a job-control shell has started it.
    pid_t foreground() const;

    const std::string& output() const { return output_; }
    const std::string& raw_output() const { return raw_output_; }
    pid_t pid() const { return pid_; }

  private:
    bool read_some(std::chrono::milliseconds timeout);
    void take(std::string_view bytes);

    Via via_;
    pid_t pid_ = -1;
    pid_t session_ = -1; // in a terminal, the session the child leads
    int input_fd_ = -1;
    int output_fd_ = -1; // the same descriptor as input_fd_ for a terminal
    bool output_ended_ = false;
    std::string output_;     // with plain line ends
    std::string raw_output_; // as written
    bool pending_cr_ = false;
    std::size_t answered_ = 0; // how much output the last wait_for accounted for
};

// Whether the game under test is the Windows build, run under Wine: set
// TUMBARELOKVINAT_WINDOWS_GAME to its .exe (and WINE to the loader, if
// wine64 is not on the PATH).
bool windows_game();

// Whether the game under test is the WebAssembly build, run under Node's
// WASI: set TUMBARELOKVINAT_WASI_GAME to its .wasm.
bool wasi_game();

// Whether the game under test was built with sanitizers (whose allocator
// and shadow memory would count in any measure of its memory).
bool built_with_sanitizers();

// Why the game under test cannot be driven in a pseudo-terminal as the
// native build is, if it cannot: the other builds have no escape sequences
// or no signals there.
std::optional<std::string> why_not_in_a_terminal();

// Why the game cannot be started from an interactive bash in a
// pseudo-terminal, if it cannot: the above, or no bash.
std::optional<std::string> why_no_job_control_shell();

// Tests of the game in a pseudo-terminal: skipped where the game under test
// is not the native build or no pseudo-terminal can be had.
using InATerminal = SkippedWhere<why_not_in_a_terminal>;
template <class Param>
class InATerminalWith : public InATerminal, public testing::WithParamInterface<Param> {};

// Tests of the game started from a shell with job control: skipped where
// the above are, or where there is no bash.
using InAShell = SkippedWhere<why_no_job_control_shell>;
template <class Param>
class InAShellWith : public InAShell, public testing::WithParamInterface<Param> {};

// The output as a reader sees it in a failure message: escapes and line ends
// spelled out.
std::string visible(std::string_view bytes);

// The path of the game under test, as a shell would be given it: the
// build tree's, or another native build's where TUMBARELOKVINAT_GAME names
// it (the installed game, in the package's autopkgtest).
std::string game_path();

// Exit status 0, or what happened instead.
testing::AssertionResult exited_normally(int status);

} // namespace process
