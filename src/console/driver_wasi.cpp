// The web page's terminal driver (the game is a WASI program there): the
// page hands the game a line once it is typed, and its terminal echoes what
// is typed.

#include "driver_posix.h"

#include <unistd.h>

namespace console::posix {

std::size_t input_waiting() {
    return 0;
}

bool line_end_echoed() {
    return isatty(STDIN_FILENO) == 1;
}

} // namespace console::posix
