#pragma once

// The game's texts as the player sees them, written out here on their own so
// that the tests compare the program against the text and not against itself.

#include <string>

namespace texts {

// The control sequences, each on its own.
inline const std::string clear_screen = "\x1b[H\x1b[2J\x1b[3J";
inline const std::string game_title = "\x1b[22;2t\x1b]2;Tumbarelokvinat v1\x1b\\";
inline const std::string title_pop = "\x1b[23;2t";
inline const std::string colours_reset = "\x1b[0m";
inline const std::string red_sgr = "\x1b[0;91;40m";
inline const std::string normal_sgr = "\x1b[0;37;40m";
inline const std::string green_sgr = "\x1b[0;92;40m";

// The title the game leaves behind, for terminals that cannot pop their own
// back: the name of the player's shell (bash, as the tests' terminal says).
inline std::string neutral_title(const std::string& shell_name = "bash") {
    return "\x1b]2;" + shell_name + "\x1b\\";
}

// What a game writes in one setting: the control sequences (all empty where
// the output is a pipe or a file), how it hands the terminal back, and the
// line end that puts the shell on a line of its own when the game ends with
// the cursor after a prompt.
struct Style {
    std::string clear{}, title{}, red{}, normal{}, green{};
    std::string ending{};
    std::string line_end{};
};

inline const Style plain{};
inline const Style terminal{
    .clear = clear_screen,
    .title = game_title,
    .red = red_sgr,
    .normal = normal_sgr,
    .green = green_sgr,
    .ending = neutral_title() + title_pop + colours_reset,
    .line_end = "\n",
};

// A terminal whose user asked for no colour (NO_COLOR).
inline const Style colourless{
    .clear = terminal.clear,
    .title = terminal.title,
    .ending = neutral_title() + title_pop,
    .line_end = "\n",
};

// A terminal that understands no escape sequence (TERM=dumb): the text alone,
// and the line end.
inline const Style dumb{.line_end = "\n"};

inline const std::string slashes(79, '/');
inline const std::string empty_row = "|" + std::string(77, ' ') + "|";
inline const std::string title_row =
    "|" + std::string(27, ' ') + "Tumbarelokvinat (v1.0)" + std::string(28, ' ') + "|";

inline const std::string menu_prompt = "                             Vashiq izbor: ";

inline std::string menu(const Style& s = plain) {
    return s.clear + "\n" + s.green + slashes + "\n" + empty_row + "\n" + title_row + "\n" +
           empty_row + "\n" + slashes + "\n" + "\n" + s.normal +
           "                               1 : Start\n"
           "                               2 : How to play?\n"
           "                               3 : Quit\n"
           "\n" +
           menu_prompt;
}

// The first menu: the game's colour comes before its first clear, so that
// the screen is erased in it.
inline std::string first_menu(const Style& s = plain) {
    return s.normal + menu(s);
}

inline const std::string help =
    "\n"
    " Kak da igraem?\n"
    " Celta na igrata e da poznaete sluchaino chislo namisleno ot komputara. \n"
    " V nachaloto na igrata mojete da izberete kolko cifreno da e chisloto koeto \n"
    " iskash da poznaesh. Sled izbiraneto komputara si izmislq chislo i idva tvoq \n"
    " red da go poznaesh. Sled vsqko tvoe predpolojenie komputara shte ti podskazva \n"
    " dali si blizko ili daleche ot chisloto. Pri poznavane na chisloto shte mojesh \n"
    " da vidish kolko pati si predpolagal. \n"
    "\n"
    " Za igrata:\n"
    " version 1.0\n"
    " Napravena s lubov kam chislata i konzolata.\n"
    "\n"
    " Natisni 1 za da se varnesh v glavnoto menu. ";

inline std::string digit_count_prompt(const Style& s = plain) {
    return s.normal + "\n Predloji chislo do koeto 6te poznavash " + s.red + "(MAX : 5 cifreno)" +
           s.normal + " : ";
}

inline std::string range(int upper_bound) {
    return " Predloji chislo ot 1 do " + std::to_string(upper_bound) + "\n\n";
}

inline const std::string first_guess_prompt = " Predlagai : ";

inline std::string higher(const Style& s = plain) {
    return "\n" + s.red + "** Nagore : " + s.normal;
}
inline std::string lower(const Style& s = plain) {
    return "\n" + s.red + "** Nadolu : " + s.normal;
}

inline std::string invalid(const Style& s = plain) {
    return s.red + " Nevaliden izbor ...\n" + s.normal;
}

// The digit count was rejected: the message and an empty line.
inline std::string rejected(const Style& s = plain) {
    return s.red + " Nevaliden izbor ...\n\n" + s.normal;
}

inline std::string bravo(int hidden, long long attempts, const Style& s = plain) {
    return "\n" + s.green + " Bravo! Ti pozna chisloto " + std::to_string(hidden) + " sas " +
           std::to_string(attempts) + " opita!\n" + s.normal + "\n";
}

inline const std::string play_again =
    " Oshte edna igra ili iskash da se varnesh v glavnoto menu? (y/n) ";

} // namespace texts
