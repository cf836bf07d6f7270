// The console on POSIX and in the web page, as the game meets it: opening
// it, its standard input and output, and closing it. The top room, standing
// on the others (driver_posix.h maps them): it decides what the terminal
// takes, hands it the signals, and tells the line tracker what the game's
// text is just before it goes out and what the player typed as the game
// reads it; before each read, once the game was stopped and continued (fg),
// it shows the line it waits at again, as all text goes out: through the
// writer.

#include "console_posix.h"

#include "job_control_posix.h"
#include "language.h"
#include "line_posix.h"
#include "terminal_posix.h"

#include <unistd.h>

namespace console {
namespace {

bool chosen_cyrillic = false;

} // namespace

void open() {
    chosen_cyrillic = environment_asks_for_cyrillic();
    if (isatty(STDOUT_FILENO) != 1) return use({});
    use_terminal(posix::terminal_features());
    posix::hand_terminal_back_on_signals();
}

bool cyrillic() {
    return chosen_cyrillic;
}

void close(Writer& out) {
    // A signal that comes while the ending is written is taken after it, and
    // finds the terminal handed back already.
    const posix::SignalsHeld held{};
    posix::write_ending(out);
}

namespace posix {

bool TerminalOutput::hand_on(std::string_view text) {
    if (tracking()) return hand_on_to_the_terminal(text);
    return StandardOutput::hand_on(text);
}

// Out of line: the flush into a pipe or a file then saves no registers for it.
[[gnu::noinline]] bool TerminalOutput::hand_on_to_the_terminal(std::string_view text) {
    line::showing(text);
    const internal::Written written = write_out(text);
    if (written.error) return false;
    line::shown(written.in_one_piece);
    text_went_out();
    return true;
}

// A read interrupted by a stop is tried again after fg: the wait shows the
// line once more first.
std::size_t TerminalInput::more(char* into, std::size_t room) {
    const std::size_t got = internal::read_through_signals([&] {
        if (tracking()) wait_for_input(out_);
        return read_(into, static_cast<unsigned>(room));
    });
    if (got > 0 && tracking()) line::typed({into, got});
    return got;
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

void write_to_standard_error(std::string_view text) {
    internal::write_through_signals(
        [](const char* bytes, unsigned size) {
            return static_cast<long>(::write(STDERR_FILENO, bytes, size));
        },
        text);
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
