#pragma once

// Standard input and output on a POSIX terminal (console_posix.cpp), the
// top room of the POSIX console: they tell the line tracker what goes out
// and comes in, and show the line the game waits at again after fg, through
// the writer. Into a pipe or a file they are the shared streams and nothing
// more. The write and the read can be others (the tests').

#include "streams.h"

namespace console::posix {

class TerminalOutput : public internal::StandardOutput {
  public:
    explicit TerminalOutput(internal::WriteText write = internal::write_text)
        : StandardOutput(write) {}

  protected:
    bool hand_on(std::string_view text) override;

  private:
    bool hand_on_to_the_terminal(std::string_view text);
};

class TerminalInput : public Reader {
  public:
    explicit TerminalInput(Writer& out, internal::ReadText read = internal::read_text)
        : out_(out), read_(read) {}

  protected:
    std::size_t more(char* into, std::size_t room) override;

  private:
    Writer& out_;
    internal::ReadText read_;
};

} // namespace console::posix
