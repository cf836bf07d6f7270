#pragma once

// The game's texts as the player sees them, written out here on their own so
// that the tests compare the program against the text and not against itself.

#include <string>

namespace texts {

// The control sequences a terminal gets; all empty where the output is a pipe.
struct Style {
    std::string clear, title, red, normal, green;
    std::string ending; // how the game hands the terminal back
};

inline const Style plain{};
inline const Style terminal{
    .clear = "\x1b[H\x1b[2J\x1b[3J",
    .title = "\x1b[22;2t\x1b]2;Tumbarelokvinat v1\x1b\\",
    .red = "\x1b[0;91;40m",
    .normal = "\x1b[0;37;40m",
    .green = "\x1b[0;92;40m",
    .ending = "\x1b[23;2t\x1b[0m",
};

// A terminal whose user asked for no colour (NO_COLOR).
inline const Style colourless{
    .clear = terminal.clear,
    .title = terminal.title,
    .red = "",
    .normal = "",
    .green = "",
    .ending = "\x1b[23;2t",
};

inline const std::string slashes(79, '/');
inline const std::string empty_row = "|" + std::string(77, ' ') + "|";
inline const std::string title_row =
    "|" + std::string(27, ' ') + "Tumbarelokvinat (v1.0)" + std::string(28, ' ') + "|";

inline std::string menu(const Style& s = plain) {
    return s.clear + "\n" + s.green + slashes + "\n" + empty_row + "\n" + title_row + "\n" +
           empty_row + "\n" + slashes + "\n" + "\n" + s.normal +
           "                               1 : Start\n"
           "                               2 : How to play?\n"
           "                               3 : Quit\n"
           "\n"
           "                             Vashiq izbor: ";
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
