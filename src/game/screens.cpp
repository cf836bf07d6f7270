// The four screens and the loop that runs them.

#include "game.h"

#include "../console/console.h"

#include <cstdlib>
#include <ctime>

namespace game {
namespace {

using console::cvqt;
using console::endl; // a line end: newline, then flush

// The answer character: every single-character answer lands here.
char c;

// The value `c` holds when a read yields nothing; it matches no choice.
constexpr char no_answer = 30;

// Reads a single-character answer into `c` (its first byte, for a letter
// that UTF-8 writes in several) and returns it whole. Nothing when input is
// exhausted.
std::optional<Character> take_answer(Session& session) {
    c = no_answer;
    const std::optional<Character> answer = read_answer(session);
    if (answer) c = answer->bytes[0];
    return answer;
}

// What the player is asked before a guess: the plain question before the
// first one, then the hint that the last wrong guess earned.
enum class GuessPrompt { First, Higher, Lower };

// A hint is red, and the guess typed after it grey.
void hint(console::Writer& out, std::string_view text) {
    cvqt(out, "Red");
    out << text;
    cvqt(out, "Normal");
}

void ask_for_guess(Session& session, GuessPrompt prompt) {
    const Texts& t = session.texts;
    switch (prompt) {
    case GuessPrompt::First: session.out << t.guess_prompt; break;
    case GuessPrompt::Higher: hint(session.out, t.higher); break;
    case GuessPrompt::Lower: hint(session.out, t.lower); break;
    }
}

void say_invalid(Session& session) {
    cvqt(session.out, "Red");
    session.out << session.texts.invalid << endl;
}

// Asks until the player types a number. Anything else costs no attempt: its
// line is dropped and the same prompt is shown again. Nothing when input is
// exhausted.
std::optional<std::int32_t> read_guess(Session& session, GuessPrompt prompt) {
    ask_for_guess(session, prompt);
    for (;;) {
        const Number guess = read_number(session);
        if (guess.status == Number::Status::Exhausted) return std::nullopt;
        if (guess.status == Number::Status::Read) return guess.value;
        discard_line(session);
        say_invalid(session);
        cvqt(session.out, "Normal");
        ask_for_guess(session, prompt);
    }
}

// Five digits give the same range as four.
constexpr int upper_bounds[] = {9, 99, 999, 9999, 9999};

bool is_digit_count(const Number& n) {
    return n.status == Number::Status::Read && n.value >= 1 && n.value <= 5;
}

} // namespace

int draw_hidden_number(int upper_bound) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return hidden_number_from(std::rand(), upper_bound);
}

int hidden_number_from(int generated, int upper_bound) {
    return generated % upper_bound + 1;
}

Screen start(Session& session) {
    console::Writer& out = session.out;
    const Texts& t = session.texts;
    console::clear(out);
    out << endl;
    cvqt(out, "Green");
    out << "///////////////////////////////////////////////////////////////////////////////" << endl
        << "|                                                                             |" << endl
        << t.banner_title << endl
        << "|                                                                             |" << endl
        << "///////////////////////////////////////////////////////////////////////////////" << endl
        << endl;
    cvqt(out, "Normal");
    out << t.menu[0] << '\n' << t.menu[1] << '\n' << t.menu[2] << '\n' << endl << t.menu_prompt;
    take_answer(session);
    switch (c) {
    case '1': return Screen::Round;
    case '2': return Screen::Help;
    default: return Screen::Quit; // 3, anything else, or no input at all
    }
}

Screen how(Session& session) {
    console::Writer& out = session.out;
    const Texts& t = session.texts;
    out << endl << t.help_heading << endl;
    for (const std::string_view line : t.help)
        out << line << endl;
    out << endl;
    for (const std::string_view line : t.about)
        out << line << endl;
    out << endl << t.help_prompt;
    take_answer(session); // any answer, or none, goes back
    return Screen::Menu;
}

Screen game(Session& session) {
    console::Writer& out = session.out;
    const Texts& t = session.texts;
    cvqt(out, "Normal");
    out << endl << t.digit_count_prompt;
    cvqt(out, "Red");
    out << t.digit_count_limit;
    cvqt(out, "Normal");
    out << " : ";

    // Wider than any guess: a script may guess wrong for as long as it likes.
    std::int64_t attempts = 0;
    const Number digits = read_number(session);
    if (digits.status == Number::Status::Exhausted) return Screen::Quit;
    if (!is_digit_count(digits)) {
        if (digits.status == Number::Status::NotANumber) discard_line(session);
        say_invalid(session);
        out << endl;
        cvqt(out, "Normal");
        return Screen::PlayAgain;
    }

    const int upper_bound = upper_bounds[digits.value - 1];
    const int hidden = session.draw(upper_bound);
    out << t.range << upper_bound << endl << endl;

    std::optional<std::int32_t> guess = read_guess(session, GuessPrompt::First);
    for (;;) {
        if (!guess) return Screen::Quit;
        ++attempts;
        if (*guess == hidden) break;
        out << endl;
        guess = read_guess(session, *guess < hidden ? GuessPrompt::Higher : GuessPrompt::Lower);
    }

    out << endl;
    cvqt(out, "Green");
    out << t.won << hidden << t.with_before(attempts) << attempts << t.attempts_after(attempts)
        << endl;
    cvqt(out, "Normal");
    out << endl;
    return Screen::PlayAgain;
}

Screen end(Session& session) {
    session.out << session.texts.play_again_prompt;
    const std::optional<Character> answer = take_answer(session);
    if (!answer) return Screen::Quit;
    return session.texts.means_no(answer->text()) ? Screen::Menu : Screen::Round;
}

int play(Session& session) {
    Screen next = Screen::Menu;
    while (next != Screen::Quit) {
        switch (next) {
        case Screen::Menu: next = start(session); break;
        case Screen::Help: next = how(session); break;
        case Screen::Round: next = game(session); break;
        case Screen::PlayAgain: next = end(session); break;
        case Screen::Quit: break;
        }
    }
    return EXIT_SUCCESS;
}

} // namespace game
