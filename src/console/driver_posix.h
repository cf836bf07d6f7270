#pragma once

// The POSIX console's bottom room: what the terminal driver does with the
// player's input, as the rooms above need to know it, and the one type that
// a signal handler may read and write. It calls no other room.
//
// The rooms, each standing only on those below it:
//   console_posix.cpp      opening and closing the console, and standard
//                          input and output on a terminal
//   job_control_posix.cpp  signals and job control (job_control_wasi.cpp in
//                          the web page, where there are none)
//   terminal_posix.cpp     the escapes and the ending that hands the
//                          terminal back
//   line_posix.cpp         the line the cursor is on, as the terminal shows it
//   driver_posix.cpp       the terminal driver (driver_wasi.cpp in the page)
// language_posix.cpp, which reads the edition from the environment, stands
// beside them and calls none.

#include <csignal>
#include <cstddef>

namespace console::posix {

// What a signal handler reads and writes.
using SignalSafeInt = volatile std::sig_atomic_t;

// How many bytes of whole lines the terminal holds for the game to read.
std::size_t input_waiting();

// Whether the terminal showed the player's line end as it was typed.
bool line_end_echoed();

} // namespace console::posix
