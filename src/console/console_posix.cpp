// The console on a POSIX terminal, and in the web page's terminal (where the
// game is a WASI program): everything is an escape sequence written into the
// same stream as the text, so each takes effect exactly where it stands in
// the output, however the stream is buffered.
//
// Sequences used (ECMA-48 and xterm):
//   SGR     ESC [ 0;n;40 m   Select Graphic Rendition: colour, see colours.h
//   SGR 0   ESC [ 0 m        the terminal's own colours again
//   CUP     ESC [ H          Cursor Position: top left
//   ED      ESC [ 2 J        Erase Display: the whole screen
//   ED      ESC [ 3 J        Erase Display: the scrollback too
//   OSC 2   ESC ] 2 ; t ST   Operating System Command: window title t,
//                            ended by ST (String Terminator, ESC \)
//   XTWINOPS ESC [ 22;2 t    push the window title on the terminal's stack
//   XTWINOPS ESC [ 23;2 t    pop it back (terminals without the stack ignore both)
//
// None is written where standard output is not a terminal, or is one that
// understands none (TERM unset or "dumb"): pipes and files get the screens'
// text and nothing else. NO_COLOR leaves out the colours alone.
//
// The terminal is handed back as it was found, however the game ends: the
// last bytes written are always the title pop and SGR 0, from close() or,
// when a signal ends the game, from its handler (in the web page, where
// there are no signals, from the page's call for Ctrl-C). A game stopped by job
// control (Ctrl-Z) hands it back the same way while it is stopped, and takes
// it again when continued: the title pushed and set, the colour put back.

#include "console.h"

#include "colours.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unistd.h>

// WASI (the game in a web page) has no signals and no job control: the page
// ends the game for Ctrl-C, calling hand_terminal_back() itself first.
// Everything else is the same there.
#ifndef __wasi__
#include <csignal>
#define HAS_SIGNALS 1
using SignalSafeInt = volatile std::sig_atomic_t;
#else
using SignalSafeInt = volatile int;
#endif

namespace console {
namespace {

constexpr std::string_view clear_sequence = "\x1b[H"                           // CUP
                                            "\x1b[2J"                          // ED 2
                                            "\x1b[3J";                         // ED 3
constexpr std::string_view title_sequence = "\x1b[22;2t"                       // push title
                                            "\x1b]2;Tumbarelokvinat v1\x1b\\"; // OSC 2
constexpr std::string_view title_restore = "\x1b[23;2t";                       // pop title
constexpr std::string_view colour_reset = "\x1b[0m";                           // SGR 0

Features in_use;

// What the game writes last. Fixed by use(), before any handler can run, so
// that a signal handler only has to write it.
char ending[32];
std::size_t ending_length = 0;

// What a signal handler needs to know of the game's state, kept where it may
// read it: whether the game holds the terminal (from the title on, until
// close()), and the colour switched to last, as an index into colours (-1
// before the first switch).
SignalSafeInt holding_terminal = 0;
SignalSafeInt colour_in_force = -1;

void prepare_ending() {
    const std::string_view parts[] = {in_use.control ? title_restore : "",
                                      in_use.colour ? colour_reset : ""};
    ending_length = 0;
    for (std::string_view part : parts)
        ending_length += part.copy(ending + ending_length, part.size());
}

// Async-signal-safe, like everything below that a handler calls.
void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void hand_terminal_back() {
    if (holding_terminal) write_all(std::string_view(ending, ending_length));
}

#ifdef HAS_SIGNALS

// Signals that end the game, and those that stop it until it is continued.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void take_terminal_again() {
    if (!holding_terminal) return;
    if (in_use.control) write_all(title_sequence);
    if (in_use.colour && colour_in_force >= 0) write_all(colours[colour_in_force].sgr);
}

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

// Hands the terminal back, then the signal's own action (restored by
// SA_RESETHAND) once this returns, so the exit status says which signal
// ended the game.
extern "C" void end_on_signal(int signal) {
    const int saved_errno = errno;
    hand_terminal_back();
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
// anything else is written: the terminal is taken again, and the game goes
// on where it was, its read restarted (SA_RESTART).
extern "C" void stop_on_signal(int signal) {
    const int saved_errno = errno;
    hand_terminal_back();

    install(signal, SIG_DFL, 0);
    raise(signal); // held back while this handler runs...
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr); // ...and taken here: stopped

    install(signal, stop_on_signal, SA_RESTART);
    take_terminal_again();
    errno = saved_errno;
}

bool ignored(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN; // whoever started us wants it ignored
}

void hand_terminal_back_on_signals() {
    for (int signal : ending_signals)
        if (!ignored(signal)) install(signal, end_on_signal, SA_RESETHAND);
    for (int signal : stopping_signals)
        if (!ignored(signal)) install(signal, stop_on_signal, SA_RESTART);
}

#else
void hand_terminal_back_on_signals() {}
#endif

bool terminal_understands_escapes() {
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return !no_colour || !*no_colour;
}

} // namespace

void open() {
    const bool escapes = isatty(STDOUT_FILENO) == 1 && terminal_understands_escapes();
    use({.colour = escapes && colour_wanted(), .control = escapes});
    if (escapes) hand_terminal_back_on_signals();
}

void use(Features features) {
    in_use = features;
    holding_terminal = 0;
    colour_in_force = -1;
    prepare_ending();
}

void cvqt(std::ostream& out, std::string_view colour_name) {
    if (!in_use.colour) return;
    const Colour* colour = find_colour(colour_name);
    if (!colour) return;
    out << colour->sgr;
    colour_in_force = static_cast<int>(colour - colours);
}

void clear(std::ostream& out) {
    if (in_use.control) out << clear_sequence;
}

void set_title(std::ostream& out) {
    if (!in_use.control) return;
    out << title_sequence;
    holding_terminal = 1;
}

void close(std::ostream& out) {
    holding_terminal = 0;
    out << std::string_view(ending, ending_length) << std::flush;
}

#ifdef __wasi__
// Ctrl-C in the web page. WASI has no signals: the page calls this once it
// has interrupted the game's read, as a signal handler would run, and then
// ends the game.
extern "C" __attribute__((export_name("hand_terminal_back"))) void
hand_terminal_back_on_interrupt() {
    hand_terminal_back();
}
#endif

} // namespace console
