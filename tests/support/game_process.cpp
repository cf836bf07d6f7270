#include "game_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h> // login_tty

#ifndef GAME_BINARY
#error "GAME_BINARY must name the game's executable"
#endif
#ifndef RUN_IN_NODE
#error "RUN_IN_NODE must name the script that runs the game's .wasm under Node"
#endif

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

const char* wine() {
    const char* wine = std::getenv("WINE");
    return wine && *wine ? wine : "wine64";
}

void apply(const Options::Environment& environment) {
    for (const auto& [name, value] : environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// The game's texts follow the player's language, and its title GNU screen:
// a test that wants other than the Latin edition, or screen, says so,
// whatever the machine's language is and wherever the tests run.
void without_a_language() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "STY"})
        unsetenv(name);
}

[[noreturn]] void exec_game(const Options& options) {
    without_a_language();
    apply(options.environment);
    for (int signal : options.ignored_signals)
        std::signal(signal, SIG_IGN);
    std::vector<char*> argv;
    if (windows_game()) {
        argv.push_back(const_cast<char*>(wine()));
        argv.push_back(std::getenv("TUMBARELOKVINAT_WINDOWS_GAME"));
    } else if (wasi_game()) {
        for (const char* word : {"node", "--no-warnings", RUN_IN_NODE})
            argv.push_back(const_cast<char*>(word));
        argv.push_back(std::getenv("TUMBARELOKVINAT_WASI_GAME"));
    } else {
        static const std::string game = game_path();
        argv.push_back(const_cast<char*>(game.c_str()));
    }
    for (const std::string& argument : options.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

// A terminal that passes the game's bytes through untouched (no newline
// translation, and no echo unless asked for) but still hands the input over
// line by line.
struct termios exact_terminal(bool echo, bool echo_newline) {
    struct termios t {};
    cfmakeraw(&t);
    t.c_lflag |= ICANON | ISIG | (echo ? ECHO : 0) | (echo_newline ? ECHONL : 0);
    t.c_iflag |= ICRNL;
    t.c_cc[VEOF] = 4;    // Ctrl-D
    t.c_cc[VINTR] = 3;   // Ctrl-C
    t.c_cc[VQUIT] = 034; // Ctrl-backslash
    t.c_cc[VSUSP] = 032; // Ctrl-Z
    t.c_cc[VSTOP] = 023; // Ctrl-S, XOFF, and Ctrl-Q, XON, once IXON is on
    t.c_cc[VSTART] = 021;
    t.c_cc[VMIN] = 1;
    return t;
}

void send_output_to(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
        std::perror(file.c_str());
        _exit(127);
    }
    close(fd);
}

// Standard output as good as closed: every write fails with EBADF, as on a
// closed descriptor, yet descriptor 1 stays taken. Truly closed, it would be
// the first that the game's process opens, and a library preloaded into it
// (libfaketime's shared memory, under reprotest's time variation) would
// take it for its own file and be written into.
void hold_output_closed() {
    const int read_only = open("/dev/null", O_RDONLY);
    if (read_only < 0 || dup2(read_only, STDOUT_FILENO) < 0) _exit(127);
    if (read_only != STDOUT_FILENO) close(read_only);
}

// An interactive bash with job control and nothing of the user's: no startup
// files, no line editing (the terminal's own line discipline, as the game
// gets it), no history file, and its messages in English whatever the
// machine's language, for the tests to read.
[[noreturn]] void exec_job_control_shell() {
    setenv("LC_ALL", "C", 1);
    setenv("PS1", shell_prompt.c_str(), 1);
    setenv("HISTFILE", "", 1);
    execlp("bash", "bash", "--norc", "--noprofile", "--noediting", "-i",
           static_cast<char*>(nullptr));
    std::perror("bash");
    _exit(127);
}

} // namespace

Game::Game(Options options) : via_(options.via) {
    // A game that has gone must fail our writes, not end the tests.
    signal(SIGPIPE, SIG_IGN);
    if (via_ == Via::Terminal) {
        struct termios terminal = exact_terminal(options.echo, options.echo_newline);
        struct winsize size {};
        size.ws_row = 24;
        size.ws_col = 80;
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, &terminal, &size) != 0) {
            // The tests that need a terminal are skipped where none can be
            // opened (why_not_in_a_terminal); one opened just now and not
            // again is a fault of the machine's, said as such.
            std::fprintf(stderr, "openpty: %s\n", std::strerror(errno));
            std::abort();
        }
        // Typed before the game starts: in the terminal's input, echoed,
        // before the game can write anything.
        const std::string& ahead = options.typed_before_start;
        if (!ahead.empty() &&
            write(master, ahead.data(), ahead.size()) != static_cast<ssize_t>(ahead.size()))
            std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            close(master);
            if (login_tty(slave) != 0) _exit(127);
            signal(SIGPIPE, SIG_DFL);
            // A colour terminal and a player's shell, whatever the tests
            // themselves run in.
            setenv("TERM", "xterm", 1);
            setenv("SHELL", "/bin/bash", 1);
            unsetenv("NO_COLOR");
            if (options.job_control_shell) {
                apply(options.environment);
                exec_job_control_shell();
            }
            if (options.output == Options::Output::File) send_output_to(options.output_file);
            if (options.input_closed) close(STDIN_FILENO);
            exec_game(options);
        }
        close(slave);
        input_fd_ = output_fd_ = master;
        session_ = pid_; // login_tty() made the child a session's leader
    } else {
        int to_game[2], from_game[2];
        if (pipe(to_game) != 0 || pipe(from_game) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_game[0], STDIN_FILENO);
            switch (options.output) {
            case Options::Output::Captured: dup2(from_game[1], STDOUT_FILENO); break;
            case Options::Output::DevNull: dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO); break;
            case Options::Output::File: send_output_to(options.output_file); break;
            case Options::Output::Closed: hold_output_closed(); break;
            case Options::Output::ReaderGone: {
                int gone[2];
                if (pipe(gone) != 0) _exit(127);
                dup2(gone[1], STDOUT_FILENO);
                close(gone[0]);
                close(gone[1]);
                break;
            }
            }
            for (int fd : {to_game[0], to_game[1], from_game[0], from_game[1]})
                close(fd);
            signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
            exec_game(options);
        }
        close(to_game[0]);
        close(from_game[1]);
        input_fd_ = to_game[1];
        output_fd_ = from_game[0];
    }
    if (pid_ < 0) std::abort();
    fcntl(input_fd_, F_SETFL, fcntl(input_fd_, F_GETFL) | O_NONBLOCK);
    fcntl(output_fd_, F_SETFL, fcntl(output_fd_, F_GETFL) | O_NONBLOCK);
}

// Every process in the session `leader` leads: in a terminal, the game, or
// the shell and every game it started, each job in a process group of its
// own.
std::vector<pid_t> session_of(pid_t leader) {
    std::vector<pid_t> members;
    DIR* processes = opendir("/proc");
    if (!processes) return members;
    while (const dirent* entry = readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0 && getsid(pid) == leader) members.push_back(pid);
    }
    closedir(processes);
    return members;
}

Game::~Game() {
    // Whatever it started ends with the test, a game that ignores every
    // signal it can too.
    if (session_ > 0)
        for (const pid_t member : session_of(session_))
            if (member != pid_) kill(member, SIGKILL);
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (input_fd_ >= 0) close(input_fd_);
    if (output_fd_ >= 0 && output_fd_ != input_fd_) close(output_fd_);
}

bool Game::read_some(std::chrono::milliseconds timeout) {
    if (output_ended_) return false;
    struct pollfd p {
        output_fd_, POLLIN, 0
    };
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(output_fd_, buffer, sizeof buffer);
    if (n > 0) {
        take(std::string_view(buffer, static_cast<std::size_t>(n)));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    output_ended_ = true; // end of file, or EIO once a terminal's game has gone
    return false;
}

// A Windows game ends its lines with CR LF; the tests compare the text with
// plain line ends, so each CR LF pair counts as one line end here.
void Game::take(std::string_view bytes) {
    raw_output_ += bytes;
    if (!windows_game()) {
        output_ += bytes;
        return;
    }
    for (const char ch : bytes) {
        if (pending_cr_ && ch != '\n') output_ += '\r';
        pending_cr_ = ch == '\r';
        if (!pending_cr_) output_ += ch;
    }
}

void Game::type(std::string_view input) {
    const auto deadline = Clock::now() + 60s;
    while (!input.empty() && Clock::now() < deadline) {
        struct pollfd p {
            input_fd_, POLLOUT, 0
        };
        if (poll(&p, 1, 100) < 0 && errno != EINTR) break;
        read_some(0ms); // whatever the game wrote meanwhile, so that it never waits on us
        if (p.revents & (POLLERR | POLLHUP)) break; // the game no longer reads
        if (p.revents & POLLOUT) {
            const ssize_t n = write(input_fd_, input.data(), input.size());
            if (n > 0)
                input.remove_prefix(static_cast<std::size_t>(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
    }
}

void Game::close_input() {
    if (via_ == Via::Terminal) {
        type("\x04");
    } else if (input_fd_ >= 0) {
        close(input_fd_);
        input_fd_ = -1;
    }
}

// How long a wait for the game's text or its end may last: as long as
// asked, and under Wine long enough for a cold start of Wine itself (11 s seen on a
// busy machine), which the game's first text waits for.
std::chrono::milliseconds patience(std::chrono::milliseconds timeout) {
    return windows_game() ? std::max<std::chrono::milliseconds>(timeout, 60s) : timeout;
}

std::optional<std::string> Game::wait_for(std::initializer_list<std::string_view> endings,
                                          std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (output_.size() > answered_)
            for (std::string_view ending : endings)
                if (output_.ends_with(ending)) {
                    answered_ = output_.size();
                    return std::string(ending);
                }
        if (Clock::now() >= deadline) return std::nullopt;
        if (!read_some(std::chrono::milliseconds(remaining_ms(deadline))) && output_ended_)
            return std::nullopt;
    }
}

namespace {

// What visible() shows, on one line.
std::string on_one_line(std::string_view bytes) {
    std::string shown = visible(bytes);
    std::erase(shown, '\n');
    return shown;
}

// Where the expected text and what the player saw part: the longest start
// of `expected` that the output holds (the last place it does), and what
// follows there on each side, so that one changed word is found at a glance.
std::string where_they_part(std::string_view expected, std::string_view seen) {
    std::size_t matched = 0, beyond = expected.size() + 1; // found, and not found
    while (beyond - matched > 1) {
        const std::size_t middle = matched + (beyond - matched) / 2;
        (seen.find(expected.substr(0, middle)) != std::string_view::npos ? matched : beyond) =
            middle;
    }
    const std::size_t at = seen.rfind(expected.substr(0, matched)) + matched;
    constexpr std::size_t shown = 60;
    const std::string_view before =
        expected.substr(matched > shown ? matched - shown : 0, std::min(matched, shown));
    std::string said = "\nas far as: " + on_one_line(before) +
                       "\nexpected:   " + on_one_line(expected.substr(matched, shown)) +
                       "\nthe player: ";
    said += at < seen.size() ? on_one_line(seen.substr(at, shown)) : "(nothing more)";
    return said;
}

} // namespace

testing::AssertionResult Game::shows(std::string_view ending, std::chrono::milliseconds timeout) {
    if (wait_for({ending}, patience(timeout))) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "waited for  " << visible(ending) << "\nthe player saw:\n"
           << visible(output_) << "\nwhere they part:" << where_they_part(ending, output_);
}

Ending Game::finish(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + patience(timeout);
    while (!output_ended_ && Clock::now() < deadline)
        read_some(std::chrono::milliseconds(std::min(remaining_ms(deadline), 200)));
    Ending ending;
    for (;;) {
        const pid_t done = wait4(pid_, &ending.status, WNOHANG, &ending.usage);
        if (done == pid_) break;
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            wait4(pid_, &ending.status, 0, &ending.usage);
            break;
        }
        read_some(10ms);
        if (output_ended_) usleep(10000);
    }
    pid_ = -1;
    return ending;
}

void Game::send_signal(int signal) {
    kill(pid_, signal);
}

pid_t Game::foreground() const {
    return tcgetpgrp(output_fd_);
}

std::string game_path() {
    const char* installed = std::getenv("TUMBARELOKVINAT_GAME");
    return installed && *installed ? installed : GAME_BINARY;
}

bool windows_game() {
    const char* game = std::getenv("TUMBARELOKVINAT_WINDOWS_GAME");
    return game && *game;
}

bool wasi_game() {
    const char* game = std::getenv("TUMBARELOKVINAT_WASI_GAME");
    return game && *game;
}

bool built_with_sanitizers() {
#ifdef SANITIZED_BUILD
    return true;
#else
    return false;
#endif
}

bool on_the_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, colon));
        if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0)
            return true;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return false;
}

std::optional<std::string> why_not_in_a_terminal() {
    if (windows_game())
        return "the Windows build draws with the console API, not escape sequences "
               "(its console is tested by its unit tests under Wine)";
    if (wasi_game())
        return "the WebAssembly build has no signals; its terminal is the web page's "
               "(tested in the browser)";
    return why_no_pseudo_terminal();
}

std::optional<std::string> why_no_job_control_shell() {
    if (auto why = why_not_in_a_terminal()) return why;
    if (!on_the_path("bash"))
        return std::string("no bash on the PATH: this test starts the game from an interactive "
                           "bash, as a player's shell with job control");
    return std::nullopt;
}

std::string visible(std::string_view bytes) {
    std::string shown;
    for (const char ch : bytes) {
        switch (ch) {
        case '\x1b': shown += "\\e"; break;
        case '\n': shown += "\\n\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(ch));
                shown += code;
            } else {
                shown += ch;
            }
        }
    }
    return shown;
}

testing::AssertionResult exited_normally(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
    if (WIFEXITED(status))
        return testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
    return testing::AssertionFailure() << "did not exit (status " << status << ")";
}

} // namespace process
