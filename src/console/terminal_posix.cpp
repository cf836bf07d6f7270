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
// last bytes written are always the same ending, from close()
// (console_posix.cpp) or, when a signal ends the game, from its handler
// (job_control_posix.cpp; in the web page, where there are no signals, from
// the page's call for Ctrl-C):
//   - OSC 2 with a neutral title, the name of the player's shell, then the
//     pop: where the terminal keeps a title stack (xterm, VTE, kitty, tmux)
//     the pop puts the player's own title back over it; where it has none
//     (rxvt-unicode, st, zutty, GNU screen) the window is named after what
//     runs in it from now on, not after a game that has gone;
//   - SGR 0;
//   - a line end, unless the cursor is at the start of a line already (the
//     terminal echoed the player's Enter; line_posix.cpp knows) or the game
//     was interrupted (Ctrl-C), after which the shell starts a line itself:
//     the shell's prompt and messages never share the line of the game's
//     prompt.
// The game holds the terminal from the moment its title has gone out: a game
// stopped before that (in the background, by stty tostop) took nothing, and
// hands nothing back, which would land in the terminal of whatever runs in
// the foreground.

#include "terminal_posix.h"

#include "colours.h"
#include "line_posix.h"
#include "streams.h"

#include <cstdlib>
#include <cstring>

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

// Whether the game has asked for a colour yet: its first clear comes in its
// own colour.
bool colour_asked = false;

// The game's title, pushed over the terminal's own and set: written by
// set_title(), and again by a handler when the game is continued.
char title_sequence_bytes[128];
std::string_view title_sequence;

// What the game writes last, followed by the line end that closes the
// prompt's line where that is due. Fixed by use(), before any handler can
// run, so that a signal handler only has to write it.
char ending[128];
std::size_t ending_length = 0; // without the line end

// Kept where a handler may read it: whether set_title() was called (the
// next write takes the terminal) and whether the game holds the terminal,
// from the moment the title went out until close().
posix::SignalSafeInt title_gathered = 0;
posix::SignalSafeInt holding_terminal = 0;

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
    const bool line_end = posix::tracking() && !posix::line::at_start() && !shell_starts_a_line;
    return {ending, ending_length + (line_end ? 1 : 0)};
}

bool terminal_understands_escapes() {
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return !no_colour || !*no_colour;
}

void start_using(Features features, bool terminal) {
    in_use = features;
    posix::tracking_line = terminal;
    colour_asked = false;
    title_gathered = 0;
    holding_terminal = 0;
    posix::line::reset();
    prepare_ending();
}

} // namespace

void use(Features features) {
    start_using(features, false);
}

void use_terminal(Features features) {
    start_using(features, true);
}

void cvqt(Writer& out, ColourName colour_name) {
    if (!in_use.colour) return;
    out << colour_name.colour().sgr;
    colour_asked = true;
}

void clear(Writer& out) {
    if (!in_use.control) return;
    if (!colour_asked) cvqt(out, "Normal");
    out << clear_sequence;
}

// GNU screen (which sets STY) hands a window's title on to the terminal
// around it byte by byte, garbling every letter that UTF-8 writes in two or
// more bytes: there the title is the one in Latin letters.
void set_title(Writer& out, std::string_view title, std::string_view in_latin_letters) {
    if (std::getenv("STY") && !in_latin_letters.empty()) title = in_latin_letters;
    std::size_t length = 0;
    for (const std::string_view part : {title_save, title_before_name, title, title_after_name}) {
        if (length + part.size() > sizeof title_sequence_bytes)
            return; // a title that long is a fault
        length += part.copy(title_sequence_bytes + length, part.size());
    }
    title_sequence = {title_sequence_bytes, length};
    if (in_use.control) out << title_sequence;
    if (posix::tracking()) title_gathered = 1;
}

namespace posix {

void text_went_out() {
    if (title_gathered) holding_terminal = 1;
}

Features terminal_features() {
    const bool escapes = terminal_understands_escapes();
    return {.colour = escapes && colour_wanted(), .control = escapes};
}

void write_ending(Writer& out) {
    out.flush(); // the cursor's place is known once the text is out
    out << ending_bytes(false) << flush;
    title_gathered = 0;
    holding_terminal = 0;
}

// Async-signal-safe, like everything below that a handler calls: past the
// writer, whose text may be half gathered when the signal comes.
void write_at_once(std::string_view bytes) {
    internal::write_through_signals(internal::write_text, bytes);
}

void hand_terminal_back(bool shell_starts_a_line) {
    if (holding_terminal) write_at_once(ending_bytes(shell_starts_a_line));
}

void take_terminal_again() {
    if (!holding_terminal) return;
    if (in_use.control) write_at_once(title_sequence);
    if (const int colour = line::colour(); in_use.colour && colour >= 0)
        write_at_once(colours[colour].sgr);
}

} // namespace posix
} // namespace console
