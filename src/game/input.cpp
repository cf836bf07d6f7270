// The one place that reads the player's input, byte by byte.

#include "game.h"

#include <limits>

namespace game {
namespace {

using console::Reader;
constexpr int end_of_input = Reader::end_of_input;

bool is_blank(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

bool is_digit(int ch) {
    return ch >= '0' && ch <= '9';
}

// UTF-8: how many continuation bytes (10xxxxxx) a lead byte announces. A
// byte that leads nothing (ASCII, a stray continuation, 0xF8 and above)
// stands alone.
int continuation_bytes_after(int lead) {
    if (lead >= 0xC0 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF7) return 3;
    return 0;
}

bool is_continuation_byte(int ch) {
    return ch >= 0x80 && ch <= 0xBF;
}

// Puts the prompt on screen. A player nobody can show anything to cannot
// play, so output that no longer works counts as the end of input.
bool show_prompt(Session& session) {
    return session.out.flush();
}

// Skips blanks and returns the next character, still unread, or end_of_input.
int peek_past_blanks(Reader& input) {
    int ch = input.peek();
    while (is_blank(ch))
        ch = input.next();
    return ch;
}

} // namespace

std::optional<Character> read_answer(Session& session) {
    if (!show_prompt(session)) return std::nullopt;
    Reader& input = session.in;
    const int lead = peek_past_blanks(input);
    if (lead == end_of_input) return std::nullopt;
    // One keypress is one answer: a letter that UTF-8 writes in several bytes
    // (Cyrillic, say) is taken whole, so that none of its bytes is left over
    // as the next prompt's answer. Only bytes that do continue it are taken,
    // and past a byte that announces none nothing is even looked at, so an
    // answer never waits for input that comes after it.
    Character answer;
    answer.bytes[answer.size++] = static_cast<char>(input.take());
    for (int left = continuation_bytes_after(lead); left > 0; --left) {
        if (!is_continuation_byte(input.peek())) break;
        answer.bytes[answer.size++] = static_cast<char>(input.take());
    }
    return answer;
}

Number read_number(Session& session) {
    using Status = Number::Status;
    if (!show_prompt(session)) return {Status::Exhausted};
    Reader& input = session.in;

    int ch = peek_past_blanks(input);
    if (ch == end_of_input) return {Status::Exhausted};

    const int sign = ch;
    if (sign == '+' || sign == '-') {
        ch = input.next();
        if (!is_digit(ch)) {
            input.put_back(); // a lone sign is no number
            return {Status::NotANumber};
        }
    }
    if (!is_digit(ch)) return {Status::NotANumber};

    // Every digit belongs to the number, however many there are; it is only
    // kept while it can still fit 32 bits.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; is_digit(ch); ch = input.next())
        if (magnitude <= limit) magnitude = magnitude * 10 + (ch - '0');

    const std::int64_t value = sign == '-' ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return {Status::NotANumber};
    return {Status::Read, static_cast<std::int32_t>(value)};
}

void discard_line(Session& session) {
    Reader& input = session.in;
    for (int ch = input.peek(); ch != end_of_input; ch = input.next()) {
        if (ch == '\n') {
            input.take();
            return;
        }
    }
}

} // namespace game
