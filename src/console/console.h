#pragma once

#include "colours.h"
#include "text_stream.h"

#include <string_view>

// The game's only contact with the console itself: text colour, clearing and
// the window title. The screens call these between pieces of text and never
// touch the platform directly.
namespace console {

// What the game does to the console. Decided once at start by open(); tests
// choose it with use().
struct Features {
    bool colour = false;  // colour switches are made (not where NO_COLOR is set)
    bool control = false; // clearing and the title are
};

// Looks at standard output and the environment once and starts using what
// they allow. On a POSIX terminal, also sees to it that a signal that ends
// the game still hands the terminal back (see close()), and that one that
// stops it (Ctrl-Z) hands it back until the game is continued. On Windows,
// notes the console's colours and title, for close() and Ctrl-C to put back.
void open();
void use(Features features);

// Switches the colour of everything written to `out` from here on. Takes the
// name of one of the colours of colours.h, checked as the game compiles.
void cvqt(Writer& out, ColourName colour_name);

// Clears the console, in the colour the game writes with, and puts the
// output position at its top left.
void clear(Writer& out);

// Sets the window title (UTF-8), keeping the old one for close() to put back.
// `in_latin_letters` is the same title in ASCII, for a terminal that would
// garble any other (GNU screen passes a title on byte by byte).
void set_title(Writer& out, std::string_view title, std::string_view in_latin_letters = {});

// Whether the player's system asks for Bulgarian in Cyrillic, and standard
// output can show it. POSIX: the language for messages, read from the
// environment as translated programs read it, is Bulgarian, and the
// character set is UTF-8. Windows: the user interface language is
// Bulgarian, and standard output is a console, which is then written to in
// UTF-16 (see write_text()). Decided by open().
bool cyrillic();

// Standard input and output, which the game reads and writes through, and
// nothing else: text goes out in one write at each flush (a line end, a
// prompt before a read), and a failed write fails the writer. On Windows, a
// console that shows Cyrillic is written and read in UTF-16, the game's
// text being UTF-8 whatever the console's code page.
Reader& standard_input();
Writer& standard_output();

// Why standard output failed (an errno value, as strerror() names it), or 0
// while it has not.
int standard_output_error();

// Writes `text` to standard error at once, as it is: the game's words when
// it cannot go on, as command-line programs say them.
void write_to_standard_error(std::string_view text);

// Hands the terminal back as the game found it: its own title and colours,
// and the cursor on a line of its own for whatever the shell writes next.
// The last thing the game writes.
void close(Writer& out);

} // namespace console
