#pragma once

#include "../console/console.h"

#include <cerrno>
#include <cstring>
#include <streambuf>

namespace game {

// The buffer behind the game's output stream on standard output. Text is
// gathered here and handed to the system in one piece at each flush, so a
// flush point (a line end, a prompt before a read) costs exactly one write,
// and a failed write shows as a failed flush. What is written is told to the
// console, which keeps track of the line the cursor is on.
class StandardOutput : public std::streambuf {
  public:
    StandardOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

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
        console::showing({pbase(), static_cast<std::size_t>(pptr() - pbase())});
        // A write to a terminal comes back short or not at all only when a
        // signal interrupts it (a stop, say).
        bool interrupted = false;
        const char* next = pbase();
        while (next < pptr()) {
            const auto wanted = static_cast<unsigned>(pptr() - next);
            const auto written = write_some(next, wanted);
            interrupted = interrupted || written < static_cast<long>(wanted);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return fail();
            next += written;
        }
        console::shown(interrupted);
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

  private:
    static long write_some(const char* bytes, unsigned size) {
        return console::write_text(bytes, size);
    }

    int fail() {
        setp(buffer_, buffer_ + sizeof buffer_); // what could not be written is dropped
        return -1;
    }

    char buffer_[4096];
};

} // namespace game
