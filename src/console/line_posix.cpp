// The line the cursor is on, as the terminal shows it: what the game wrote
// on it (colour switches included), the colour it began in, and whether the
// cursor is at its start. The ending needs the last (a line end for the
// shell only where the cursor is in the middle of a line); fg needs the rest
// (the shell leaves a fresh line, on which the game shows the line it waits
// at once more).
//
// Everything is learnt from the bytes themselves, as the terminal learns
// it: the game's text as it goes out, with its colour switches (the
// SGR sequences of colours.h) where they stand in it, and the player's input
// as the game reads it, whose line end the terminal echoed where it was
// typed after the game's last text.

#include "line_posix.h"

#include "colours.h"

namespace console::posix::line {
namespace {

// Kept where a handler may read it.
SignalSafeInt cursor_at_line_start = 1; // the Enter that started the game put it there
SignalSafeInt colour_shown = -1;
// Set when the game is continued after a stop that came once its text was
// out, until the line it waits at is shown again.
SignalSafeInt stopped_since_shown_ = 0;

// How much of the player's input was waiting when the game last wrote: its
// echo is on the screen before that text, not after it.
std::size_t typed_ahead = 0;

// Only the game's main flow touches this.
struct Line {
    char text[256];
    std::size_t length = 0;
    bool whole = true; // false once it has outgrown text
    int colour = -1;   // the colour in force where it began
} line;

std::string_view so_far() {
    return {line.text, line.length};
}

void start_new_line() {
    line.colour = colour_shown;
    line.length = 0;
    line.whole = true;
}

void add(std::string_view text) {
    if (!line.whole || text.size() > sizeof line.text - line.length) {
        line.whole = false;
        return;
    }
    line.length += text.copy(line.text + line.length, text.size());
}

// The colour whose switch `text` starts with, or -1.
int colour_switch_at_start(std::string_view text) {
    for (const Colour& colour : colours)
        if (text.starts_with(colour.sgr)) return static_cast<int>(&colour - colours);
    return -1;
}

// Whether `text` holds nothing but colour switches, which move no cursor.
bool only_colours(std::string_view text) {
    for (bool found = true; found && !text.empty();) {
        found = false;
        if (const int colour = colour_switch_at_start(text); colour >= 0) {
            text.remove_prefix(colours[colour].sgr.size());
            found = true;
        }
    }
    return text.empty();
}

} // namespace

void reset() {
    typed_ahead = 0;
    cursor_at_line_start = 1;
    colour_shown = -1;
    stopped_since_shown_ = 0;
    line = {};
}

void showing(std::string_view text) {
    if (text.empty()) return;
    stopped_since_shown_ = 0;
    typed_ahead = input_waiting();
    while (!text.empty()) {
        const auto special = text.find_first_of("\n\x1b");
        add(text.substr(0, special));
        if (special == std::string_view::npos) break;
        text.remove_prefix(special);
        if (text.front() == '\n') {
            text.remove_prefix(1);
            start_new_line();
            continue;
        }
        // An escape sequence stays on the line as it was written; a colour
        // switch also colours what follows it, the next lines included.
        const int colour = colour_switch_at_start(text);
        const std::size_t length = colour >= 0 ? colours[colour].sgr.size() : 1;
        add(text.substr(0, length));
        if (colour >= 0) colour_shown = colour;
        text.remove_prefix(length);
    }
    cursor_at_line_start = line.whole && only_colours(so_far());
}

void shown(bool in_one_piece) {
    if (!in_one_piece) stopped_since_shown_ = 0; // the text came out after the stop
}

void typed(std::string_view input) {
    const std::size_t echoed_before = typed_ahead < input.size() ? typed_ahead : input.size();
    typed_ahead -= echoed_before;
    input.remove_prefix(echoed_before);
    if (!input.ends_with('\n') || !line_end_echoed()) return;
    start_new_line();
    cursor_at_line_start = 1;
}

bool at_start() {
    return cursor_at_line_start;
}

int colour() {
    return colour_shown;
}

bool stopped_since_shown() {
    return stopped_since_shown_;
}

void stopped() {
    stopped_since_shown_ = 1;
}

void write_again(Writer& out) {
    stopped_since_shown_ = 0;
    if (!line.whole) return;
    // The shell left a fresh line: the line begins again there, in the
    // colour it began in, and the text shown tells the tracker the rest.
    const Line again = line;
    const std::string_view text{again.text, again.length};
    start_new_line();
    if (again.colour >= 0 && colour_switch_at_start(text) < 0) out << colours[again.colour].sgr;
    out << text << flush;
}

} // namespace console::posix::line
