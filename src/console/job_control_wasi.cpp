// The web page's build (WASI) has no signals and no job control: the page
// ends the game for Ctrl-C, calling hand_terminal_back() first as a handler
// would. Nothing stops the game, so nothing is shown again.

#include "job_control_posix.h"

#include "terminal_posix.h"

namespace console::posix {

void hand_terminal_back_on_signals() {}
void hold_signals() {}
void release_signals() {}

void wait_for_input(Writer&) {} // the read waits itself

} // namespace console::posix

// Ctrl-C in the web page: the page calls this once it has interrupted the
// game's read, as a signal handler would run, and then ends the game.
extern "C" __attribute__((export_name("hand_terminal_back"))) void
hand_terminal_back_on_interrupt() {
    console::posix::hand_terminal_back(true);
}
