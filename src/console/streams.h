#pragma once

// The buffers behind the game's standard input and output (console.h hands
// them out), and what they need of each platform. The console layer's own:
// the screens never see any of it.

#include <cerrno>
#include <cstring>
#include <streambuf>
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

// Standard output's buffer. Text is gathered here and handed to the system
// in one piece at each flush, so a flush point (a line end, a prompt before a
// read) costs exactly one write, and a failed write shows as a failed flush.
class StandardOutput : public std::streambuf {
  public:
    explicit StandardOutput(const Watcher& watcher = {}) : watcher_(watcher) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }

  protected:
    int_type overflow(int_type ch) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    std::streamsize xsputn(const char* text, std::streamsize size) override {
        if (size > epptr() - pptr())
            return std::streambuf::xsputn(text, size); // fills, then flushes
        std::memcpy(pptr(), text, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }

    int sync() override {
        if (watcher_.showing)
            watcher_.showing({pbase(), static_cast<std::size_t>(pptr() - pbase())});
        // A write to a terminal comes back short or not at all only when a
        // signal interrupts it (a stop, say).
        bool interrupted = false;
        const char* next = pbase();
        while (next < pptr()) {
            const auto wanted = static_cast<unsigned>(pptr() - next);
            const long written = write_text(next, wanted);
            interrupted = interrupted || written < static_cast<long>(wanted);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return fail();
            next += written;
        }
        if (watcher_.shown) watcher_.shown(interrupted);
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

  private:
    int fail() {
        setp(buffer_, buffer_ + sizeof buffer_); // what could not be written is dropped
        return -1;
    }

    Watcher watcher_;
    char buffer_[4096];
};

// Standard input's buffer.
class StandardInput : public std::streambuf {
  public:
    explicit StandardInput(const Watcher& watcher = {}) : watcher_(watcher) {}

  protected:
    int_type underflow() override {
        // The last byte read stays in front of the new ones, so that a byte
        // can always be put back.
        const bool keep_one = eback() != nullptr && gptr() > eback();
        if (keep_one) buffer_[0] = gptr()[-1];
        for (;;) {
            if (watcher_.wait_for_input) watcher_.wait_for_input();
            const long got = read_text(buffer_ + 1, sizeof buffer_ - 1);
            if (got > 0) {
                if (watcher_.typed) watcher_.typed({buffer_ + 1, static_cast<std::size_t>(got)});
                setg(buffer_ + (keep_one ? 0 : 1), buffer_ + 1, buffer_ + 1 + got);
                return traits_type::to_int_type(*gptr());
            }
            if (got < 0 && errno == EINTR) continue; // stopped and continued: wait again
            return traits_type::eof();
        }
    }

  private:
    Watcher watcher_;
    char buffer_[1 + 4096];
};

} // namespace console::internal
