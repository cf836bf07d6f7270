#pragma once

#include "../console/console.h"

#include <cerrno>
#include <streambuf>

namespace game {

// The buffer behind the game's input stream on standard input. It waits for
// input through the console, which shows the player the line the game waits
// at again after a stop (Ctrl-Z, then fg), and tells the console what the
// player's input was: a terminal echoed it, which moved the cursor.
class StandardInput : public std::streambuf {
  protected:
    int_type underflow() override {
        // The last byte read stays in front of the new ones, so that a byte
        // can always be put back.
        const bool keep_one = eback() != nullptr && gptr() > eback();
        if (keep_one) buffer_[0] = gptr()[-1];
        for (;;) {
            console::wait_for_input();
            const long got = read_some(buffer_ + 1, sizeof buffer_ - 1);
            if (got > 0) {
                console::typed({buffer_ + 1, static_cast<std::size_t>(got)});
                setg(buffer_ + (keep_one ? 0 : 1), buffer_ + 1, buffer_ + 1 + got);
                return traits_type::to_int_type(*gptr());
            }
            if (got < 0 && errno == EINTR) continue; // stopped and continued: wait again
            return traits_type::eof();
        }
    }

  private:
    static long read_some(char* bytes, unsigned size) { return console::read_text(bytes, size); }

    char buffer_[1 + 4096];
};

} // namespace game
