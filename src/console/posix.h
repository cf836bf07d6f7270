#pragma once

// What the POSIX console's rooms share, each behind its own file:
//   terminal_posix.cpp     the escapes and the ending: colour, clearing, the
//                          title, and handing the terminal back
//   line_posix.cpp         the line the cursor is on, as the terminal shows it
//   job_control_posix.cpp  signals, job control and the terminal driver's
//                          settings (job_control_wasi.cpp in the web page,
//                          where there are none)
//   streams_posix.cpp      standard input and output, which tell the line
//                          tracker what goes out and comes in
// The web page's build (WASI) shares all but job control.

#include "console.h"
#include "streams.h"

#include <cstddef>
#ifndef __wasi__
#include <csignal>
#endif
#include <string_view>

namespace console {

// As use(), on a terminal: the game also keeps track of the line its cursor
// is on, for the ending's line end and for showing it again after fg.
// open() calls this where standard output is a terminal; the tests do too.
void use_terminal(Features features);

namespace posix {

// A signal handler reads and writes these.
#ifdef __wasi__
using SignalSafeInt = volatile int; // there are no signals there
#else
using SignalSafeInt = volatile std::sig_atomic_t;
#endif

// Whether standard output is a terminal whose line is tracked.
bool tracking();

// The ending and taking the terminal (terminal_posix.cpp). Both are
// async-signal-safe: a handler calls them.
void hand_terminal_back(bool shell_starts_a_line); // the ending, if the game holds the terminal
void take_terminal_again();                        // the title and the colour, after fg
void text_went_out(); // text reached the terminal: the title among it, if set

// Writes all of `bytes` to standard output, past the writer: for handlers.
void write_all(std::string_view bytes);

// The line the cursor is on (line_posix.cpp).
namespace line {

void reset();
// The game's text just before it goes out, and once it is all out whether a
// signal interrupted its writing.
void showing(std::string_view text);
void shown(bool interrupted);
// The player's input as the game read it. What of it had been typed when
// the game's last text went out was echoed before that text, and moves no
// cursor after it: that is counted as the text goes out (input_waiting()),
// the one moment the order of echo and text can be known.
void typed(std::string_view input);
// Whether the cursor is at the start of a line.
bool at_start();
// The colour the terminal shows text in now, an index into colours (-1
// before the first switch).
int colour();
// Whether the game was stopped and continued since it last wrote.
bool stopped_since_shown();
void stopped(); // a handler: the game was stopped, and is continued now
// What shows the line again on the fresh line that fg leaves: its colour
// and its text, or nothing if it was too long to keep.
void write_again(Writer& out);

} // namespace line

// Standard output and input (streams_posix.cpp): on a terminal they tell the
// line tracker what goes out and comes in, and show the line the game waits
// at again after fg, through the writer `out`; elsewhere they are the
// shared streams. The write and the read can be others (the tests').
class TerminalOutput : public internal::StandardOutput {
  public:
    explicit TerminalOutput(internal::WriteText write = internal::write_text)
        : StandardOutput(write) {}

  protected:
    bool hand_on(std::string_view text) override;
};

class TerminalInput : public internal::StandardInput {
  public:
    explicit TerminalInput(Writer& out, internal::ReadText read = internal::read_text)
        : StandardInput(read), out_(out) {}

  protected:
    void before_read() override;
    void read_in(std::string_view input) override;

  private:
    Writer& out_;
};

// The terminal driver (job_control_posix.cpp, job_control_wasi.cpp).
void hand_terminal_back_on_signals();
// Waits until input comes, letting the handled signals through only inside
// the wait. Where the game was stopped and continued since it last wrote,
// it first shows the line again (line::write_again) through `out`, the
// signals still held: one that came meanwhile (a SIGTERM to the stopped
// game) is taken after it.
void wait_for_input(Writer& out);
// How many bytes of whole lines the terminal holds for the game to read.
std::size_t input_waiting();
// Whether the terminal showed the player's line end as it was typed.
bool line_end_echoed();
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

} // namespace posix
} // namespace console
