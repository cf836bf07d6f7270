#include "streams.h"

namespace console::internal {

// Async-signal-safe: write_through_signals() is a handler's write too.
Written write_on_after(WriteText write, std::string_view text, long written) {
    Written result{.in_one_piece = false};
    for (;;) {
        if (written < 0 && errno == EINTR) {
            // Interrupted before it wrote anything: the same again.
        } else if (written <= 0) {
            result.error = written == 0 ? EIO : errno;
            return result;
        } else {
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        written = write(text.data(), static_cast<unsigned>(text.size()));
        if (written == static_cast<long>(text.size())) return result;
    }
}

bool StandardOutput::write_rest(std::size_t size, long written) {
    error_ = write_on_after(write_, {buffer_, size}, written).error;
    return error_ == 0;
}

} // namespace console::internal
