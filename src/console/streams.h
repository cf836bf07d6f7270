#pragma once

// The game's standard input and output (console.h hands them out), as every
// platform builds them, with the one loop that writes and the one that
// reads. The console layer's own: the screens never see any of it. A POSIX
// terminal's streams build on these (console_posix.h).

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

// What became of a write of some text.
struct Written {
    int error = 0;            // why not all of it was written (errno's value); 0 if it was
    bool in_one_piece = true; // false where it took more than one write
};

// Writes all of `text` with `write`, going on after a write that a signal
// cut short or interrupted (a write to a terminal comes back short only
// then); a write that takes nothing would never end, and fails with EIO.
// Async-signal-safe: the handlers that end the game write with it too.
inline Written write_through_signals(WriteText write, std::string_view text) {
    Written result;
    for (;;) {
        const long written = write(text.data(), static_cast<unsigned>(text.size()));
        if (written == static_cast<long>(text.size())) return result;
        result.in_one_piece = false;
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            result.error = written == 0 ? EIO : errno;
            return result;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// One read: `read()` tried again after a signal interrupted it (a handled
// signal, a stop and fg, comes back as EINTR). How many bytes it gave, or 0
// at the end of the input or on any other failure.
template <class Read> std::size_t read_through_signals(Read read) {
    for (;;) {
        const long got = read();
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && errno == EINTR) continue;
        return 0;
    }
}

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
    bool hand_on(std::string_view text) override { return write_out(text).error == 0; }

    // Writes all of `text`; what could not be written is dropped, and its
    // error kept.
    Written write_out(std::string_view text) {
        const Written written = write_through_signals(write_, text);
        error_ = written.error;
        return written;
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
    std::size_t more(char* into, std::size_t room) override {
        return read_through_signals([&] { return read_(into, static_cast<unsigned>(room)); });
    }

  private:
    ReadText read_;
};

} // namespace console::internal
