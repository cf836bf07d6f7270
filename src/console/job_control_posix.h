#pragma once

// Signals and job control (job_control_posix.cpp; job_control_wasi.cpp in
// the web page, which has none). Stands on the terminal, which it hands back
// and takes again, and on the line tracker, which shows the line again.

#include "text_stream.h"

namespace console::posix {

// Sees to it that a signal that ends the game hands the terminal back first,
// and that one that stops it hands it back until the game is continued.
void hand_terminal_back_on_signals();

// Waits until input comes, letting the handled signals through only inside
// the wait. Where the game was stopped and continued since it last wrote,
// it first shows the line again (line::write_again) through `out`, the
// signals still held: one that came meanwhile (a SIGTERM to the stopped
// game) is taken after it.
void wait_for_input(Writer& out);

// Hold the handled signals back, and let them through again (nothing where
// there are no signals): one that comes meanwhile is taken then. Not nested.
void hold_signals();
void release_signals();
struct SignalsHeld {
    SignalsHeld() { hold_signals(); }
    ~SignalsHeld() { release_signals(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

} // namespace console::posix
