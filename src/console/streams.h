#pragma once

// The game's standard input and output (console.h hands them out), as both
// platforms build them. The console layer's own: the screens never see any
// of it. A POSIX terminal's streams build on these (streams_posix.cpp).

#include "text_stream.h"

#include <cerrno>
#include <string_view>

namespace console::internal {

// Writes bytes of the game's text to standard output: returns how many were
// taken, or -1 with errno set. On Windows, a console that shows Cyrillic
// gets the text converted from UTF-8, whatever its code page.
long write_text(const char* bytes, unsigned size);

// Reads what the player typed from standard input: returns how many bytes,
// 0 at its end, or -1 with errno set. On Windows, a console that shows
// Cyrillic is read in UTF-16, so that the player's letters come to the game
// in UTF-8, whatever the console's code page; its line ends and Ctrl-Z at
// the start of a line as a C runtime's text mode gives them.
long read_text(char* bytes, unsigned size);

using WriteText = long (*)(const char* bytes, unsigned size);
using ReadText = long (*)(char* bytes, unsigned size);

// Standard output. Text is gathered and handed to the system in one piece
// at each flush, so a flush point (a line end, a prompt before a read) costs
// exactly one write, and a failed write fails the writer. The write itself
// can be another (the tests').
class StandardOutput : public Writer {
  public:
    explicit StandardOutput(WriteText write = write_text)
        : Writer(buffer_, sizeof buffer_), write_(write) {}

    // Why the last write failed (errno's value), 0 while none has.
    int error() const { return error_; }

  protected:
    bool hand_on(std::string_view text) override {
        bool interrupted = false;
        return write_whole(text, interrupted);
    }

    // Writes all of `text`, going on after a signal cut a write short or
    // interrupted it (a write to a terminal comes back short only then):
    // false if some could not be written, which is then dropped.
    // `interrupted` says whether a signal came while it was written.
    bool write_whole(std::string_view text, bool& interrupted) {
        for (;;) {
            const long written = write_(text.data(), static_cast<unsigned>(text.size()));
            if (written == static_cast<long>(text.size())) return true;
            interrupted = true;
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                error_ = written == 0 ? EIO : errno; // a write of nothing would never end
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }

  private:
    WriteText write_;
    int error_ = 0;
    char buffer_[4096];
};

// Standard input. The read itself can be another (the tests').
class StandardInput : public Reader {
  public:
    explicit StandardInput(ReadText read = read_text) : read_(read) {}

  protected:
    std::size_t more(char* into, std::size_t room) final {
        for (;;) {
            before_read();
            const long got = read_(into, static_cast<unsigned>(room));
            if (got > 0) {
                const auto size = static_cast<std::size_t>(got);
                read_in({into, size});
                return size;
            }
            if (got < 0 && errno == EINTR) continue; // a signal handled: read again
            return 0;
        }
    }

    // What a POSIX terminal's input does around each read (streams_posix.cpp):
    // wait for input, and tell the line tracker what was read.
    virtual void before_read() {}
    virtual void read_in(std::string_view) {}

  private:
    ReadText read_;
};

} // namespace console::internal
