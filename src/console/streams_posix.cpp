// Standard input and output on POSIX, and in the web page. On a terminal
// they tell the line tracker (line_posix.cpp) what the game's text is just
// before it goes out, and what the player typed as the game reads it; and
// before each read, once the game was stopped and continued (fg), they show
// the line it waits at again, as all text goes out: through the writer.
// Into a pipe or a file they are the shared streams and nothing more.

#include "posix.h"
#include "streams.h"

#include <unistd.h>

namespace console {
namespace posix {

bool TerminalOutput::hand_on(std::string_view text) {
    if (!tracking()) return StandardOutput::hand_on(text);
    line::showing(text);
    bool interrupted = false;
    if (!write_whole(text, interrupted)) return false;
    line::shown(interrupted);
    text_went_out();
    return true;
}

// A read interrupted by a stop comes here again after fg: the wait shows
// the line once more first.
void TerminalInput::before_read() {
    if (tracking()) wait_for_input(out_);
}

void TerminalInput::read_in(std::string_view input) {
    if (tracking()) line::typed(input);
}

} // namespace posix

Writer& standard_output() {
    static posix::TerminalOutput output;
    return output;
}

Reader& standard_input() {
    static posix::TerminalInput input(standard_output());
    return input;
}

int standard_output_error() {
    return static_cast<posix::TerminalOutput&>(standard_output()).error();
}

namespace internal {

long write_text(const char* bytes, unsigned size) {
    return static_cast<long>(::write(STDOUT_FILENO, bytes, size));
}

long read_text(char* bytes, unsigned size) {
    return static_cast<long>(::read(STDIN_FILENO, bytes, size));
}

} // namespace internal
} // namespace console
