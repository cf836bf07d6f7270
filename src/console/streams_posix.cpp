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

std::size_t TerminalInput::more(char* into, std::size_t room) {
    if (!tracking()) return StandardInput::more(into, room);
    for (;;) {
        wait_for_input(out_);
        const long got = read_(into, static_cast<unsigned>(room));
        if (got > 0) {
            const auto size = static_cast<std::size_t>(got);
            line::typed({into, size});
            return size;
        }
        if (got < 0 && errno == EINTR) continue; // stopped and continued: wait again
        return 0;
    }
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
