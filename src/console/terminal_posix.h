#pragma once

// The escapes and the ending on a POSIX terminal (terminal_posix.cpp):
// colour, clearing and the title as escape sequences, and handing the
// terminal back. Stands on the line tracker, for where the cursor is and
// the colour it shows.

#include "console.h"

#include <string_view>

namespace console {

// As use(), on a terminal: the game also keeps track of the line its cursor
// is on, for the ending's line end and for showing it again after fg.
// open() calls this where standard output is a terminal; the tests do too.
void use_terminal(Features features);

namespace posix {

// What the terminal that standard output is takes: no escapes at all where
// TERM is unset or "dumb", and no colours where NO_COLOR is set.
Features terminal_features();

// Whether standard output is a terminal whose line is tracked: asked at
// every flush, so inline (use() and use_terminal() set it).
inline bool tracking_line = false;
inline bool tracking() {
    return tracking_line;
}
// Text reached the terminal: the title among it, if it was set; from then
// on the game holds the terminal.
void text_went_out();

// The ending, written through `out` once all before it is out: close()'s.
void write_ending(Writer& out);
// The same, written at once, if the game holds the terminal: a handler's
// (a signal that ends or stops the game). Async-signal-safe.
void hand_terminal_back(bool shell_starts_a_line);
// The title and the colour again, after fg. Async-signal-safe.
void take_terminal_again();

} // namespace posix
} // namespace console
