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
// Terminals that erase with the background in force (back-colour erase:
// xterm, VTE, kitty and most others) make every menu black from edge to
// edge, on a light terminal as on a dark one, since the game's own colour is
// set before its first clear. GNU screen, by default, erases in the
// window's own colour whatever is in force.
//
// The terminal is handed back as it was found, however the game ends: the
// last bytes written are always the same ending, from close() or, when a
// signal ends the game, from its handler (in the web page, where there are
// no signals, from the page's call for Ctrl-C):
//   - OSC 2 with a neutral title, the name of the player's shell, then the
//     pop: where the terminal keeps a title stack (xterm, VTE, kitty, tmux)
//     the pop puts the player's own title back over it; where it has none
//     (rxvt-unicode, st, zutty, GNU screen) the window is named after what
//     runs in it from now on, not after a game that has gone;
//   - SGR 0;
//   - a line end, unless the cursor is at the start of a line already (the
//     terminal echoed the player's Enter) or the game was interrupted
//     (Ctrl-C), after which the shell starts a line itself: the shell's
//     prompt and messages never share the line of the game's prompt.
// A game stopped by job control (Ctrl-Z) hands the terminal back the same way
// while it is stopped (without the line end: the shell's report starts one),
// and takes it again when continued: the title pushed and set, the colour
// put back, and the line the game waits at shown once more.

#include "console.h"

#include "colours.h"
#include "language.h"
#include "streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// WASI (the game in a web page) has no signals, no job control and no
// terminal settings: the page ends the game for Ctrl-C, calling
// hand_terminal_back() itself first, and its terminal echoes what is typed.
// Everything else is the same there.
#ifndef __wasi__
#include <csignal>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#define HAS_SIGNALS 1
using SignalSafeInt = volatile std::sig_atomic_t;
#else
using SignalSafeInt = volatile int;
#endif

namespace console {
namespace {

constexpr std::string_view clear_sequence = "\x1b[H"      // CUP
                                            "\x1b[2J"     // ED 2
                                            "\x1b[3J";    // ED 3
constexpr std::string_view title_save = "\x1b[22;2t";     // push title
constexpr std::string_view title_before_name = "\x1b]2;"; // OSC 2 ...
constexpr std::string_view title_after_name = "\x1b\\";   // ... ST
constexpr std::string_view title_restore = "\x1b[23;2t";  // pop title
constexpr std::string_view colour_reset = "\x1b[0m";      // SGR 0

Features in_use;

// What standard input and output tell of the text and input going through
// them: the terminal's hooks while it is a terminal (use()), and nothing at
// all otherwise, so that text into a pipe costs no call.
internal::Watcher standard_watcher;

// The game's title, pushed over the terminal's own and set: written by
// set_title(), and again by a handler when the game is continued.
char title_sequence_bytes[128];
std::string_view title_sequence;

bool chosen_cyrillic = false;

// What the game writes last, followed by the line end that closes the
// prompt's line where that is due. Fixed by use(), before any handler can
// run, so that a signal handler only has to write it.
char ending[128];
std::size_t ending_length = 0; // without the line end

// What a signal handler needs to know of the game's state, kept where it may
// read it: whether the game holds the terminal (from the title on, until
// close()), the colour switched to last, as an index into colours (-1
// before the first switch), and whether the cursor is at the start of a line.
SignalSafeInt holding_terminal = 0;
SignalSafeInt colour_in_force = -1;
SignalSafeInt at_line_start = 1; // the Enter that started the game put it there

// Set when the game is continued after a stop that came once its text was
// out, until the line it waits at is shown again.
SignalSafeInt stopped_since_shown = 0;

// How much of the player's input was waiting when the game last wrote: its
// echo is on the screen before that text, not after it.
std::size_t typed_ahead = 0;

// The line the cursor is on, as far as the game wrote it (colour switches
// included), and the colour in force where it began: what is shown again
// after a stop. Only the game's main flow touches it.
struct Line {
    char text[256];
    std::size_t length = 0;
    bool whole = true; // false once it has outgrown text
    int colour = -1;
} line;

// The window's title once the game has gone, where the terminal cannot pop
// its own: the name of the player's shell, which is what runs there next.
// It goes into an escape sequence, so a name with anything but printable
// ASCII in it (or none at all) makes the title empty.
std::string_view neutral_title() {
    const char* shell = std::getenv("SHELL");
    if (!shell) return {};
    std::string_view name = shell;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.size() > 64) return {};
    for (const char ch : name)
        if (ch < 0x20 || ch > 0x7e) return {};
    return name;
}

void prepare_ending() {
    const std::string_view parts[] = {
        in_use.control ? title_before_name : "", in_use.control ? neutral_title() : "",
        in_use.control ? title_after_name : "", in_use.control ? title_restore : "",
        in_use.colour ? colour_reset : ""};
    ending_length = 0;
    for (std::string_view part : parts)
        ending_length += part.copy(ending + ending_length, part.size());
    ending[ending_length] = '\n';
}

// The ending, with the line end where the cursor is in the middle of a line
// and the shell will not start a new one itself.
std::string_view ending_bytes(bool shell_starts_a_line) {
    const bool line_end = in_use.terminal && !at_line_start && !shell_starts_a_line;
    return {ending, ending_length + (line_end ? 1 : 0)};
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

void hand_terminal_back(bool shell_starts_a_line) {
    if (holding_terminal) write_all(ending_bytes(shell_starts_a_line));
}

// Whether `text` holds nothing but colour switches, which move no cursor.
bool only_colours(std::string_view text) {
    for (bool found = true; found && !text.empty();) {
        found = false;
        for (const Colour& colour : colours)
            if (text.starts_with(colour.sgr)) {
                text.remove_prefix(colour.sgr.size());
                found = true;
            }
    }
    return text.empty();
}

std::string_view line_so_far() {
    return {line.text, line.length};
}

// A line begins in the colour switched to last: every newline that a colour
// switch follows is a line end, which goes out before the switch is made
// (src/game/screens.cpp).
void start_new_line() {
    line.colour = colour_in_force;
    line.length = 0;
    line.whole = true;
}

void add_to_line(std::string_view text) {
    if (!line.whole || text.size() > sizeof line.text - line.length) {
        line.whole = false;
        return;
    }
    line.length += text.copy(line.text + line.length, text.size());
}

// Whether the terminal showed the player's line end as it was typed.
bool line_end_echoed() {
#ifdef HAS_SIGNALS
    struct termios settings {};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return false;
    return (settings.c_lflag & ECHO) ||
           ((settings.c_lflag & ICANON) && (settings.c_lflag & ECHONL));
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

// How many bytes of whole lines the terminal holds for the game to read.
std::size_t input_waiting() {
#ifdef HAS_SIGNALS
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
#else
    return 0;
#endif
}

#ifdef HAS_SIGNALS

bool starts_with_colour(std::string_view text) {
    for (const Colour& colour : colours)
        if (text.starts_with(colour.sgr)) return true;
    return false;
}

// Writes the line the cursor is on once more, on the fresh line the shell
// leaves when it continues the game (fg).
void show_line_again() {
    stopped_since_shown = 0;
    if (!line.whole) return;
    if (in_use.colour && line.colour >= 0 && !starts_with_colour(line_so_far()))
        write_all(colours[line.colour].sgr);
    write_all(line_so_far());
    at_line_start = only_colours(line_so_far());
}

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

// Holds the handled signals back while it lives: one that comes meanwhile
// is taken when it ends.
class SignalsHeld {
  public:
    SignalsHeld() {
        const sigset_t handled = all_handled_signals();
        sigprocmask(SIG_BLOCK, &handled, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    const sigset_t& before() const { return before_; }

  private:
    sigset_t before_;
};

// Hands the terminal back, then the signal's own action (restored by
// SA_RESETHAND) once this returns, so the exit status says which signal
// ended the game. After an interrupt (Ctrl-C) the shell starts a line of its
// own (bash and dash do), so none is started here.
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
// that the stop came in is not restarted but interrupted, so that
// wait_for_input() shows the player the line it waits at again.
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
    stopped_since_shown = 1;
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
        if (!ignored(signal)) install(signal, stop_on_signal, 0);
}

#else
void hand_terminal_back_on_signals() {}
struct SignalsHeld {}; // nothing to hold where there are no signals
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
    chosen_cyrillic = environment_asks_for_cyrillic();
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    const bool escapes = terminal && terminal_understands_escapes();
    use({.colour = escapes && colour_wanted(), .control = escapes, .terminal = terminal});
    if (terminal) hand_terminal_back_on_signals();
}

void use(Features features) {
    in_use = features;
    holding_terminal = 0;
    colour_in_force = -1;
    at_line_start = 1;
    stopped_since_shown = 0;
    typed_ahead = 0;
    line = {};
    standard_watcher = features.terminal ? internal::terminal_line() : internal::Watcher{};
    prepare_ending();
}

void cvqt(Writer& out, ColourName colour_name) {
    if (!in_use.colour) return;
    const Colour& colour = colour_name.colour();
    out << colour.sgr;
    colour_in_force = static_cast<int>(&colour - colours);
}

void clear(Writer& out) {
    if (!in_use.control) return;
    if (colour_in_force < 0) cvqt(out, "Normal");
    out << clear_sequence;
}

void set_title(Writer& out, std::string_view title) {
    std::size_t length = 0;
    for (const std::string_view part : {title_save, title_before_name, title, title_after_name}) {
        if (length + part.size() > sizeof title_sequence_bytes)
            return; // a title that long is a fault
        length += part.copy(title_sequence_bytes + length, part.size());
    }
    title_sequence = {title_sequence_bytes, length};
    if (in_use.control) out << title_sequence;
    if (in_use.terminal) holding_terminal = 1;
}

bool cyrillic() {
    return chosen_cyrillic;
}

void close(Writer& out) {
    // A signal that comes while the ending is written is taken after it, and
    // finds the terminal handed back already.
    [[maybe_unused]] const SignalsHeld held{};
    out.flush(); // the cursor's place is known once the text is out
    out << ending_bytes(false) << flush;
    holding_terminal = 0;
}

Reader& standard_input() {
    static internal::StandardInput buffer(standard_watcher);
    return buffer;
}

Writer& standard_output() {
    static internal::StandardOutput buffer(standard_watcher);
    return buffer;
}

namespace internal {

long write_text(const char* bytes, unsigned size) {
    return static_cast<long>(::write(STDOUT_FILENO, bytes, size));
}

long read_text(char* bytes, unsigned size) {
    return static_cast<long>(::read(STDIN_FILENO, bytes, size));
}

namespace {

void showing(std::string_view text) {
    if (!in_use.terminal || text.empty()) return;
    stopped_since_shown = 0;
    typed_ahead = input_waiting();
    for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        add_to_line(text.substr(0, end));
        start_new_line();
        text.remove_prefix(end + 1);
    }
    add_to_line(text);
    at_line_start = line.whole && only_colours(line_so_far());
}

void shown(bool interrupted) {
    if (interrupted) stopped_since_shown = 0; // the text came out after the stop
}

void typed(std::string_view input) {
    if (!in_use.terminal) return;
    const std::size_t echoed_before = std::min(typed_ahead, input.size());
    typed_ahead -= echoed_before;
    input.remove_prefix(echoed_before);
    if (!input.ends_with('\n') || !line_end_echoed()) return;
    start_new_line();
    at_line_start = 1;
}

void wait_for_input() {
#ifdef HAS_SIGNALS
    if (!in_use.terminal) return;
    // The stop signals are taken only inside the wait, so that a stop can
    // never come between the look at what it left and the wait itself.
    const SignalsHeld held{};
    for (;;) {
        if (stopped_since_shown) show_line_again();
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &held.before()) >= 0 ||
            errno != EINTR)
            return;
    }
#endif
}

} // namespace

const Watcher& terminal_line() {
    static const Watcher watcher{showing, shown, typed, wait_for_input};
    return watcher;
}

} // namespace internal

#ifdef __wasi__
// Ctrl-C in the web page. WASI has no signals: the page calls this once it
// has interrupted the game's read, as a signal handler would run, and then
// ends the game.
extern "C" __attribute__((export_name("hand_terminal_back"))) void
hand_terminal_back_on_interrupt() {
    hand_terminal_back(true);
}
#endif

} // namespace console
