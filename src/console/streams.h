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
// Async-signal-safe: the handlers that end the game write with it too. The
// usual case, one write that takes it all, is inline; the loop that goes
// on after any other first write is write_on_after() (streams.cpp).
Written write_on_after(WriteText write, std::string_view text, long first_written);
inline Written write_through_signals(WriteText write, std::string_view text) {
    const long written = write(text.data(), static_cast<unsigned>(text.size()));
    if (written == static_cast<long>(text.size())) [[likely]]
        return {};
    return write_on_after(write, text, written);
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
    // The usual case, one write that takes it all, with as little as
    // possible kept across it (at twenty flushes a screen, saving registers
    // for the rare case cost more than the rest): the writer hands on only
    // what it gathered, which starts the buffer, so the rest of the loop
    // finds the text there.
    bool hand_on(std::string_view text) override {
        const long written = write_(text.data(), static_cast<unsigned>(text.size()));
        if (written == static_cast<long>(text.size())) [[likely]]
            return true;
        return write_rest(text.size(), written);
    }

    // Writes all of `text`; what could not be written is dropped, and its
    // error kept (a failed writer writes no more, so it is the last).
    Written write_out(std::string_view text) {
        const Written written = write_through_signals(write_, text);
        if (written.error) [[unlikely]]
            error_ = written.error;
        return written;
    }

  private:
    bool write_rest(std::size_t size, long written);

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
