#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The game's own text streams: a Writer under the screens' <<, a Reader
// under the game's input. They do what the game needs and nothing more
// (strings, characters and decimal numbers out, bytes in), so that no
// locale, formatting state or wide character is ever part of the game: a
// screen costs little more than the text it copies, and the web page's
// .wasm carries none of the standard streams' machinery.
//
// Each is a buffer in front of something that takes or gives whole pieces:
// standard output and input (streams.h), or a string in the tests.
namespace console {

// Gathers text and hands it on in one piece at each flush: a flush point
// (a line end, a prompt before a read) is one write to whatever is behind.
// Once a piece could not be handed on, what was gathered is dropped and
// nothing more is written: the writer has failed for good, as a stream
// whose badbit is set.
class Writer {
  public:
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The pointers are read once into locals: a byte stored through a char
    // pointer may, for the compiler, have changed them.
    Writer& operator<<(std::string_view text) {
        char* const next = next_;
        if (text.size() <= static_cast<std::size_t>(end_ - next)) {
            std::memcpy(next, text.data(), text.size());
            next_ = next + text.size();
        } else {
            write_in_pieces(text);
        }
        return *this;
    }
    Writer& operator<<(char ch) {
        if (next_ != end_)
            *next_++ = ch;
        else
            write_in_pieces({&ch, 1});
        return *this;
    }
    Writer& operator<<(int number) { return *this << std::int64_t{number}; }
    Writer& operator<<(std::int64_t number); // in decimal, a minus before it if need be
    Writer& operator<<(Writer& (*manipulator)(Writer&)) { return manipulator(*this); }

    // Hands on what was gathered. False once the writer has failed.
    bool flush() {
        char* const begin = begin_;
        char* const next = next_;
        return next == begin ? !failed_ : hand_on_gathered(begin, next);
    }

    // A line end, then a flush: what endl writes, at some twenty places a
    // screen.
    void end_line() {
        char* const begin = begin_;
        char* const next = next_;
        if (next == end_) [[unlikely]] {
            write_in_pieces({"\n", 1});
            flush();
            return;
        }
        *next = '\n';
        hand_on_gathered(begin, next + 1);
    }
    explicit operator bool() const { return !failed_; }

  protected:
    Writer(char* buffer, std::size_t size) : begin_(buffer), next_(buffer), end_(buffer + size) {}
    ~Writer() = default;

    // Takes a piece of text whole: false if it could not.
    virtual bool hand_on(std::string_view text) = 0;

  private:
    // What was gathered, from `begin` to `end`, handed on. Inline: a flush
    // point is a line end or a prompt, some twenty a screen.
    bool hand_on_gathered(char* begin, char* end) {
        next_ = begin;
        if (hand_on({begin, static_cast<std::size_t>(end - begin)})) [[likely]]
            return true;
        fail();
        return false;
    }
    void fail();
    void write_in_pieces(std::string_view text);

    char* begin_;
    char* next_;
    char* end_; // begin_ once failed: no room, so every write goes the way that checks
    bool failed_ = false;
};

// A line end, then a flush.
inline Writer& endl(Writer& out) {
    out.end_line();
    return out;
}

inline Writer& flush(Writer& out) {
    out.flush();
    return out;
}

// Bytes of input, read ahead in pieces as they come. A read at the end of
// the input asks again each time (a terminal may have more after Ctrl-D).
class Reader {
  public:
    static constexpr int end_of_input = -1;
    static constexpr std::size_t capacity = 4096; // the most one read takes in

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next byte (0 to 255), still unread, or end_of_input. Waits for
    // input while none is there.
    int peek() { return next_ != end_ ? static_cast<unsigned char>(*next_) : read_more(); }

    // Takes the next byte and returns it, or end_of_input.
    int take() {
        const int ch = peek();
        if (ch != end_of_input) ++next_;
        return ch;
    }

    // Takes the next byte and peeks at the one after it.
    int next() { return take() == end_of_input ? end_of_input : peek(); }

    // Gives back the byte taken last; once, and only right after a take.
    void put_back() { --next_; }

    // The bytes read ahead and not yet taken.
    std::string_view unread() const { return {next_, static_cast<std::size_t>(end_ - next_)}; }

  protected:
    Reader() = default;
    ~Reader() = default;

    // Reads more input into `into`, at most `room` bytes: how many it read,
    // 0 at the end of the input.
    virtual std::size_t more(char* into, std::size_t room) = 0;

  private:
    int read_more();

    // Room for the byte before each piece read, which stays in front of it
    // so that it can always be given back.
    char buffer_[1 + capacity] = {};
    char* next_ = buffer_ + 1;
    char* end_ = buffer_ + 1;
};

} // namespace console
