// The console on a POSIX terminal: everything is an escape sequence written
// into the same stream as the text, so each takes effect exactly where it
// stands in the output, however the stream is buffered.
//
// Sequences used (ECMA-48 and xterm):
//   SGR   ESC [ 0;n;40 m   Select Graphic Rendition: colour, see colours.h
//   CUP   ESC [ H          Cursor Position: top left
//   ED    ESC [ 2 J        Erase Display: the whole screen
//   ED    ESC [ 3 J        Erase Display: the scrollback too
//   OSC 2 ESC ] 2 ; t ST   Operating System Command: window title t,
//                          ended by ST (String Terminator, ESC \)
//
// Where standard output is not a terminal none of them is written, so pipes
// and files get the screens' text and nothing else.

#include "console.h"

#include "colours.h"

#include <ostream>
#include <unistd.h>

namespace console {
namespace {

constexpr std::string_view clear_sequence = "\x1b[H"                           // CUP
                                            "\x1b[2J"                          // ED 2
                                            "\x1b[3J";                         // ED 3
constexpr std::string_view title_sequence = "\x1b]2;Tumbarelokvinat v1\x1b\\"; // OSC 2

Features in_use;

} // namespace

void open() {
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    use({.colour = terminal, .control = terminal});
}

void use(Features features) {
    in_use = features;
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

} // namespace console
