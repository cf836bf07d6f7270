// The console on a POSIX terminal: everything is an escape sequence written
// into the same stream as the text, so each takes effect exactly where it
// stands in the output, however the stream is buffered.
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
// when a signal ends the game, from its handler.

#include "console.h"

#include "colours.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unistd.h>

namespace console {
namespace {

constexpr std::string_view clear_sequence = "\x1b[H"                           // CUP
                                            "\x1b[2J"                          // ED 2
                                            "\x1b[3J";                         // ED 3
constexpr std::string_view title_sequence = "\x1b[22;2t"                       // push title
                                            "\x1b]2;Tumbarelokvinat v1\x1b\\"; // OSC 2
constexpr std::string_view title_restore = "\x1b[23;2t";                       // pop title
constexpr std::string_view colour_reset = "\x1b[0m";                           // SGR 0

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

Features in_use;

// What the game writes last. Fixed by use(), before any handler can run, so
// that a signal handler only has to write it.
char ending[32];
std::size_t ending_length = 0;

void prepare_ending() {
    const std::string_view parts[] = {in_use.control ? title_restore : "",
                                      in_use.colour ? colour_reset : ""};
    ending_length = 0;
    for (std::string_view part : parts)
        ending_length += part.copy(ending + ending_length, part.size());
}

// Async-signal-safe: one write of fixed bytes, then the signal's own action
// (restored by SA_RESETHAND) once this returns, so the exit status says
// which signal ended the game.
extern "C" void end_on_signal(int signal) {
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, ending, ending_length);
    raise(signal);
    errno = saved_errno;
}

void restore_terminal_on_signals() {
    for (int signal : ending_signals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue; // whoever started us wants it ignored
        struct sigaction action {};
        action.sa_handler = end_on_signal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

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
    if (escapes) restore_terminal_on_signals();
}

void use(Features features) {
    in_use = features;
    prepare_ending();
}

void cvqt(std::ostream& out, std::string_view colour_name) {
    if (!in_use.colour) return;
    if (const Colour* colour = find_colour(colour_name)) out << colour->sgr;
}

void clear(std::ostream& out) {
    if (in_use.control) out << clear_sequence;
}

void set_title(std::ostream& out) {
    if (in_use.control) out << title_sequence;
}

void close(std::ostream& out) {
    out << std::string_view(ending, ending_length) << std::flush;
}

} // namespace console
