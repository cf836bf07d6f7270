#pragma once

// The game's writer and reader on strings, for the tests: what the screens
// wrote, and what the player typed.

#include "console/text_stream.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Keeps what was handed on at each flush. `shown` is what had reached the
// player at any moment; text() flushes first, for the whole of it.
class StringWriter : public console::Writer {
  public:
    std::string shown;
    std::vector<std::string> pieces; // each handed on alone: where the text went out
    bool broken = false;             // nothing more can be handed on, as with a closed pipe

    StringWriter() : Writer(buffer_, sizeof buffer_) {}

    std::string text() {
        flush();
        return shown;
    }

    // Starts again from nothing shown.
    void forget() {
        flush();
        shown.clear();
    }

  protected:
    bool hand_on(std::string_view piece) override {
        if (broken) return false;
        shown += piece;
        pieces.emplace_back(piece);
        return true;
    }

  private:
    char buffer_[4096];
};

// Hands the game what the player typed, at most `piece` bytes a read (as a
// terminal hands over one line at a time); each type() adds to what is
// still unread.
class StringReader : public console::Reader {
  public:
    static constexpr std::size_t all_at_once = std::numeric_limits<std::size_t>::max();

    explicit StringReader(std::string typed = {}, std::size_t piece = all_at_once)
        : typed_(std::move(typed)), piece_(piece) {}

    void type(std::string_view more_typed) { typed_.append(more_typed); }

    // What the game has not taken yet.
    std::string left() const { return std::string(unread()) + typed_.substr(next_); }

  protected:
    std::size_t more(char* into, std::size_t room) override {
        const std::size_t size = std::min({room, piece_, typed_.size() - next_});
        typed_.copy(into, size, next_);
        next_ += size;
        return size;
    }

  private:
    std::string typed_;
    std::size_t next_ = 0;
    std::size_t piece_;
};
