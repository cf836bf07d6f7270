#include "text_stream.h"

namespace console {

void Writer::fail() {
    failed_ = true;
    end_ = begin_;
}

// Text longer than the room left: as much as fits, a flush, and so on.
void Writer::write_in_pieces(std::string_view text) {
    while (!failed_ && !text.empty()) {
        const std::size_t room = static_cast<std::size_t>(end_ - next_);
        const std::size_t piece = text.size() < room ? text.size() : room;
        std::memcpy(next_, text.data(), piece);
        next_ += piece;
        text.remove_prefix(piece);
        if (!text.empty()) flush();
    }
}

Writer& Writer::operator<<(std::int64_t number) {
    char digits[20];
    char* first = digits + sizeof digits;
    // Counted as a negative number: the smallest one has no positive twin.
    std::int64_t rest = number < 0 ? number : -number;
    do {
        *--first = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) *this << '-';
    return *this << std::string_view(first,
                                     static_cast<std::size_t>(digits + sizeof digits - first));
}

int Reader::read_more() {
    buffer_[0] = next_[-1];
    const std::size_t got = more(buffer_ + 1, capacity);
    next_ = buffer_ + 1;
    end_ = next_ + got;
    return got > 0 ? static_cast<unsigned char>(*next_) : end_of_input;
}

} // namespace console
