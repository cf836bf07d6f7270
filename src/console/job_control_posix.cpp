// Signals and job control on a POSIX terminal.
//
// A signal that ends the game (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) hands the
// terminal back first, then ends it by the signal's own action, so that the
// exit status says which signal it was. A stop (Ctrl-Z, SIGTTIN, SIGTTOU)
// hands the terminal back while the game is stopped, without the line end
// (the shell's report starts one), and takes it again when it is continued:
// the title pushed and set, the colour put back; the line the game waits at
// is then shown once more (console_posix.cpp). A signal that the game was
// started with ignored stays ignored.

#include "job_control_posix.h"

#include "line_posix.h"
#include "terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <sys/select.h>
#include <unistd.h>

namespace console::posix {
namespace {

// Signals that end the game, and those that stop it until it is continued.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// While one handler runs, the others wait: a stop never splits an ending, and
// a signal that ends a stopped game is taken only once it has taken the
// terminal again, so the title is pushed and popped in pairs.
sigset_t all_handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : ending_signals)
        sigaddset(&set, signal);
    for (int signal : stopping_signals)
        sigaddset(&set, signal);
    return set;
}

// The signal mask before hold_signals(), for release_signals() and the wait.
sigset_t before_held;

// Hands the terminal back, then the signal's own action (restored by
// SA_RESETHAND) once this returns. After an interrupt (Ctrl-C) the shell
// starts a line of its own (bash and dash do), so none is started here.
extern "C" void end_on_signal(int signal) {
    const int saved_errno = errno;
    hand_terminal_back(signal == SIGINT);
    raise(signal);
    errno = saved_errno;
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = all_handled_signals();
    sigaction(signal, &action, nullptr);
}

// Hands the terminal back and stops for real, by the signal's own action.
// Execution comes back here when the game is continued (SIGCONT), before
// anything else is written: the terminal is taken again. A wait for input
// that the stop came in is not restarted but interrupted, so that the line
// it waits at is shown again.
extern "C" void stop_on_signal(int signal) {
    const int saved_errno = errno;
    hand_terminal_back(true); // the shell's report of the stop starts a line

    install(signal, SIG_DFL, 0);
    raise(signal); // held back while this handler runs...
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr); // ...and taken here: stopped

    install(signal, stop_on_signal, 0);
    take_terminal_again();
    line::stopped();
    errno = saved_errno;
}

bool ignored(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN; // whoever started us wants it ignored
}

} // namespace

void hand_terminal_back_on_signals() {
    for (int signal : ending_signals)
        if (!ignored(signal)) install(signal, end_on_signal, SA_RESETHAND);
    for (int signal : stopping_signals)
        if (!ignored(signal)) install(signal, stop_on_signal, 0);
}

void hold_signals() {
    const sigset_t handled = all_handled_signals();
    sigprocmask(SIG_BLOCK, &handled, &before_held);
}

void release_signals() {
    sigprocmask(SIG_SETMASK, &before_held, nullptr);
}

void wait_for_input(Writer& out) {
    // The stop signals are taken only inside the wait, so that a stop can
    // never come between the look at what it left and the wait itself.
    const SignalsHeld held{};
    for (;;) {
        if (line::stopped_since_shown()) line::write_again(out);
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &before_held) >= 0 ||
            errno != EINTR)
            return;
    }
}

} // namespace console::posix
