#pragma once

#include <cerrno>
#include <cstring>
#include <streambuf>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace game {

// The buffer behind the game's output stream on standard output. Text is
// gathered here and handed to the system in one piece at each flush, so a
// flush point (a line end, a prompt before a read) costs exactly one write,
// and a failed write shows as a failed flush.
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
        const char* next = pbase();
        while (next < pptr()) {
            const auto written = write_some(next, static_cast<unsigned>(pptr() - next));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return fail();
            next += written;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

  private:
    static long write_some(const char* bytes, unsigned size) {
#ifdef _WIN32
        return _write(1, bytes, size);
#else
        return static_cast<long>(::write(STDOUT_FILENO, bytes, size));
#endif
    }

    int fail() {
        setp(buffer_, buffer_ + sizeof buffer_); // what could not be written is dropped
        return -1;
    }

    char buffer_[4096];
};

} // namespace game
