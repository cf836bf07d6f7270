// The terminal driver: what it holds of the player's input, and whether it
// echoes the player's line ends.

#include "driver_posix.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace console::posix {

std::size_t input_waiting() {
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

bool line_end_echoed() {
    struct termios settings {};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return false;
    return (settings.c_lflag & ECHO) ||
           ((settings.c_lflag & ICANON) && (settings.c_lflag & ECHONL));
}

} // namespace console::posix
