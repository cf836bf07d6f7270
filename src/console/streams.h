#pragma once

// The game's standard input and output (console.h hands them out), and what
// they need of each platform. The console layer's own: the screens never
// see any of it.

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

// What a console that keeps track of the line the cursor is on (a POSIX
// terminal's, for its ending and for fg) is told: the game's text just
// before it goes out, and once it is all out whether a signal interrupted
// its writing; the player's input as the game reads it (a terminal echoed
// it); and a wait for input, which it may do itself. None where the console
// keeps no track (Windows).
struct Watcher {
    void (*showing)(std::string_view text) = nullptr;
    void (*shown)(bool interrupted) = nullptr;
    void (*typed)(std::string_view input) = nullptr;
    void (*wait_for_input)() = nullptr;
};

// The POSIX terminal's (console_posix.cpp).
const Watcher& terminal_line();

inline constexpr Watcher unwatched{};

// Standard output. Text is gathered and handed to the system in one piece
// at each flush, so a flush point (a line end, a prompt before a read) costs
// exactly one write, and a failed write fails the writer.
class StandardOutput : public Writer {
  public:
    explicit StandardOutput(const Watcher& watcher = unwatched)
        : Writer(buffer_, sizeof buffer_), watcher_(watcher) {}

  protected:
    bool hand_on(std::string_view text) override {
        if (watcher_.showing) watcher_.showing(text);
        // A write to a terminal comes back short or not at all only when a
        // signal interrupts it (a stop, say).
        bool interrupted = false;
        for (;;) {
            const long written = write_text(text.data(), static_cast<unsigned>(text.size()));
            if (written == static_cast<long>(text.size())) break;
            interrupted = true;
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false; // what could not be written is dropped
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        if (watcher_.shown) watcher_.shown(interrupted);
        return true;
    }

  private:
    const Watcher& watcher_; // read at each use: the console may change it
    char buffer_[4096];
};

// Standard input.
class StandardInput : public Reader {
  public:
    explicit StandardInput(const Watcher& watcher = unwatched) : watcher_(watcher) {}

  protected:
    std::size_t more(char* into, std::size_t room) override {
        for (;;) {
            if (watcher_.wait_for_input) watcher_.wait_for_input();
            const long got = read_text(into, static_cast<unsigned>(room));
            if (got > 0) {
                const auto size = static_cast<std::size_t>(got);
                if (watcher_.typed) watcher_.typed({into, size});
                return size;
            }
            if (got < 0 && errno == EINTR) continue; // stopped and continued: wait again
            return 0;
        }
    }

  private:
    const Watcher& watcher_; // read at each use: the console may change it
};

} // namespace console::internal
