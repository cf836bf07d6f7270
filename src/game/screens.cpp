// The four screens and the loop that runs them.

#include "game.h"

#include "../console/console.h"

#include <cstdlib>
#include <ctime>
#include <ostream>

namespace game {
namespace {

using console::cvqt;
using std::endl; // a line end: newline, then flush

// The answer character: every single-character answer lands here.
char c;

// The value `c` holds when a read yields nothing; it matches no choice.
constexpr char no_answer = 30;

// Reads a single-character answer into `c`. False when input is exhausted.
bool take_answer(Session& session) {
    c = no_answer;
    const std::optional<char> answer = read_answer(session);
    if (answer) c = *answer;
    return answer.has_value();
}

// What the player is asked before a guess: the plain question before the
// first one, then the hint that the last wrong guess earned.
enum class GuessPrompt { First, Higher, Lower };

// A hint is red, and the guess typed after it grey.
void hint(std::ostream& out, const char* text) {
    cvqt(out, "Red");
    out << text;
    cvqt(out, "Normal");
}

void ask_for_guess(std::ostream& out, GuessPrompt prompt) {
    switch (prompt) {
    case GuessPrompt::First: out << " Predlagai : "; break;
    case GuessPrompt::Higher: hint(out, "** Nagore : "); break;
    case GuessPrompt::Lower: hint(out, "** Nadolu : "); break;
    }
}

void say_invalid(std::ostream& out) {
    cvqt(out, "Red");
    out << " Nevaliden izbor ..." << endl;
}

// Asks until the player types a number. Anything else costs no attempt: its
// line is dropped and the same prompt is shown again. Nothing when input is
// exhausted.
std::optional<std::int32_t> read_guess(Session& session, GuessPrompt prompt) {
    ask_for_guess(session.out, prompt);
    for (;;) {
        const Number guess = read_number(session);
        if (guess.status == Number::Status::Exhausted) return std::nullopt;
        if (guess.status == Number::Status::Read) return guess.value;
        discard_line(session);
        say_invalid(session.out);
        cvqt(session.out, "Normal");
        ask_for_guess(session.out, prompt);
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
    std::ostream& out = session.out;
    console::clear(out);
    out << endl;
    cvqt(out, "Green");
    out << "///////////////////////////////////////////////////////////////////////////////" << endl
        << "|                                                                             |" << endl
        << "|                           Tumbarelokvinat (v1.0)                            |" << endl
        << "|                                                                             |" << endl
        << "///////////////////////////////////////////////////////////////////////////////" << endl
        << endl;
    cvqt(out, "Normal");
    out << "                               1 : Start\n"
        << "                               2 : How to play?\n"
        << "                               3 : Quit\n"
        << endl
        << "                             Vashiq izbor: ";
    take_answer(session);
    switch (c) {
    case '1': return Screen::Round;
    case '2': return Screen::Help;
    default: return Screen::Quit; // 3, anything else, or no input at all
    }
}

Screen how(Session& session) {
    std::ostream& out = session.out;
    out << endl
        << " Kak da igraem?" << endl
        << " Celta na igrata e da poznaete sluchaino chislo namisleno ot komputara. " << endl
        << " V nachaloto na igrata mojete da izberete kolko cifreno da e chisloto koeto " << endl
        << " iskash da poznaesh. Sled izbiraneto komputara si izmislq chislo i idva tvoq " << endl
        << " red da go poznaesh. Sled vsqko tvoe predpolojenie komputara shte ti podskazva " << endl
        << " dali si blizko ili daleche ot chisloto. Pri poznavane na chisloto shte mojesh " << endl
        << " da vidish kolko pati si predpolagal. " << endl
        << endl
        << " Za igrata:" << endl
        << " version 1.0" << endl
        << " Napravena s lubov kam chislata i konzolata." << endl
        << endl
        << " Natisni 1 za da se varnesh v glavnoto menu. ";
    take_answer(session); // any answer, or none, goes back
    return Screen::Menu;
}

Screen game(Session& session) {
    std::ostream& out = session.out;
    cvqt(out, "Normal");
    out << endl << " Predloji chislo do koeto 6te poznavash ";
    cvqt(out, "Red");
    out << "(MAX : 5 cifreno)";
    cvqt(out, "Normal");
    out << " : ";

    // Wider than any guess: a script may guess wrong for as long as it likes.
    std::int64_t attempts = 0;
    const Number digits = read_number(session);
    if (digits.status == Number::Status::Exhausted) return Screen::Quit;
    if (!is_digit_count(digits)) {
        if (digits.status == Number::Status::NotANumber) discard_line(session);
        say_invalid(out);
        out << endl;
        cvqt(out, "Normal");
        return Screen::PlayAgain;
    }

    const int upper_bound = upper_bounds[digits.value - 1];
    const int hidden = session.draw(upper_bound);
    out << " Predloji chislo ot 1 do " << upper_bound << endl << endl;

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
    out << " Bravo! Ti pozna chisloto " << hidden << " sas " << attempts << " opita!" << endl;
    cvqt(out, "Normal");
    out << endl;
    return Screen::PlayAgain;
}

Screen end(Session& session) {
    session.out << " Oshte edna igra ili iskash da se varnesh v glavnoto menu? (y/n) ";
    if (!take_answer(session)) return Screen::Quit;
    return c == 'n' ? Screen::Menu : Screen::Round;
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
