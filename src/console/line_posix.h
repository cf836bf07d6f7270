#pragma once

// The line the cursor is on, as the terminal shows it (line_posix.cpp).
// Stands on the terminal driver alone.

#include "driver_posix.h"
#include "text_stream.h"

#include <string_view>

namespace console::posix::line {

void reset();
// The game's text just before it goes out, and once it is all out whether
// it went out in one piece (a signal cut its writing short or interrupted it
// otherwise).
void showing(std::string_view text);
void shown(bool in_one_piece);
// The player's input as the game read it. What of it had been typed when
// the game's last text went out was echoed before that text, and moves no
// cursor after it: that is counted as the text goes out (input_waiting()),
// the one moment the order of echo and text can be known.
void typed(std::string_view input);
// Whether the cursor is at the start of a line.
bool at_start();
// The colour the terminal shows text in now, an index into colours (-1
// before the first switch).
int colour();
// Whether the game was stopped and continued since it last wrote.
bool stopped_since_shown();
void stopped(); // a handler: the game was stopped, and is continued now
// What shows the line again on the fresh line that fg leaves: its colour
// and its text, or nothing if it was too long to keep.
void write_again(Writer& out);

} // namespace console::posix::line
