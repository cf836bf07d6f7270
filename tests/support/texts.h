#pragma once

// The game's texts as the player sees them, written out here on their own so
// that the tests compare the program against the text and not against itself.

#include <map>
#include <stdexcept>
#include <string>

namespace texts {

// The control sequences, each on its own.
inline const std::string clear_screen = "\x1b[H\x1b[2J\x1b[3J";
inline const std::string title_pop = "\x1b[23;2t";
inline const std::string colours_reset = "\x1b[0m";
inline const std::string red_sgr = "\x1b[0;91;40m";
inline const std::string normal_sgr = "\x1b[0;37;40m";
inline const std::string green_sgr = "\x1b[0;92;40m";

inline const std::string title_push = "\x1b[22;2t";

// A window title as a terminal is told it (OSC 2 ... ST).
inline std::string title_sequence(const std::string& title) {
    return "\x1b]2;" + title + "\x1b\\";
}

// The title the game leaves behind, for terminals that cannot pop their own
// back: the name of the player's shell (bash, as the tests' terminal says).
inline std::string neutral_title(const std::string& shell_name = "bash") {
    return title_sequence(shell_name);
}

// One edition's texts: the Latin one, which every player gets unless the
// system asks for Bulgarian, and the Cyrillic one (UTF-8).
struct Edition {
    const char* name;
    std::string window_title;
    std::string game_name; // in the banner, before "(v1.0)"
    std::string menu_items;
    std::string menu_prompt;
    std::string help;
    std::string digit_count_question, digit_count_limit;
    std::string range, first_guess_prompt, higher, lower, invalid;
    std::string won; // before the hidden number
    // "with N attempts!" after it: Latin letters say it one way for every
    // N; Cyrillic has its forms, written out for the N the tests win with.
    std::string (*with)(long long attempts);
    std::string play_again;
};

inline const Edition latin{
    .name = "Latin",
    .window_title = "Tumbarelokvinat v1",
    .game_name = "Tumbarelokvinat",
    .menu_items = "                               1 : Start\n"
                  "                               2 : How to play?\n"
                  "                               3 : Quit\n",
    .menu_prompt = "                             Vashiq izbor: ",
    .help = "\n"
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
            " Natisni 1 za da se varnesh v glavnoto menu. ",
    .digit_count_question = " Predloji chislo do koeto 6te poznavash ",
    .digit_count_limit = "(MAX : 5 cifreno)",
    .range = " Predloji chislo ot 1 do ",
    .first_guess_prompt = " Predlagai : ",
    .higher = "** Nagore : ",
    .lower = "** Nadolu : ",
    .invalid = " Nevaliden izbor ...",
    .won = " Bravo! Ti pozna chisloto ",
    .with = [](long long attempts) { return " sas " + std::to_string(attempts) + " opita!"; },
    .play_again = " Oshte edna igra ili iskash da se varnesh v glavnoto menu? (y/n) ",
};

inline const Edition cyrillic{
    .name = "Cyrillic",
    .window_title = "Тумбарелоквинат v1",
    .game_name = "Тумбарелоквинат",
    .menu_items = "                               1 : Старт\n"
                  "                               2 : Правила\n"
                  "                               3 : Край\n",
    .menu_prompt = "                             Вашият избор: ",
    .help = "\n"
            " Как да играем?\n"
            " Целта на играта е да познаете случайно число, намислено от компютъра. \n"
            " В началото на играта можете да изберете колко цифри да има числото, което \n"
            " искаш да познаеш. След избирането компютърът си измисля число и идва твоят \n"
            " ред да го познаеш. След всяко твое предположение компютърът ще ти подсказва \n"
            " дали си близко или далече от числото. При познаване на числото ще можеш \n"
            " да видиш колко пъти си предполагал. \n"
            "\n"
            " За играта:\n"
            " версия 1.0\n"
            " Направена с любов към числата и конзолата.\n"
            "\n"
            " Натисни 1, за да се върнеш в главното меню. ",
    .digit_count_question = " Предложи число, до което ще познаваш ",
    .digit_count_limit = "(МАКС. 5-цифрено)",
    .range = " Предложи число от 1 до ",
    .first_guess_prompt = " Предлагай : ",
    .higher = "** Нагоре : ",
    .lower = "** Надолу : ",
    .invalid = " Невалиден избор ...",
    .won = " Браво! Ти позна числото ",
    .with =
        [](long long attempts) {
            // "със" before the sound of s or z ("седем", "седемнайсет", "сто").
            static const std::map<long long, std::string> forms{
                {1, " с 1 опит!"},    {2, " с 2 опита!"},     {3, " с 3 опита!"},
                {7, " със 7 опита!"}, {17, " със 17 опита!"}, {100, " със 100 опита!"},
            };
            const auto form = forms.find(attempts);
            if (form == forms.end())
                throw std::logic_error("no Cyrillic winning line for " + std::to_string(attempts) +
                                       " attempts in the tests' texts");
            return form->second;
        },
    .play_again = " Още една игра или искаш да се върнеш в главното меню? (д/н) ",
};

inline const Edition* const editions[] = {&latin, &cyrillic};

// The window title as the game sets it.
inline std::string title_for(const Edition& e) {
    return title_push + title_sequence(e.window_title);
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
inline const std::string game_title = title_for(latin);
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

inline std::string title_row_of(const Edition& e) {
    // Appended piece by piece: g++ 12 warns, wrongly, of an overlapping copy
    // in "|" + std::string(...) when it inlines it (-Wrestrict).
    std::string row(1, '|');
    row.append(27, ' ').append(e.game_name).append(" (v1.0)").append(28, ' ').append("|");
    return row;
}
inline const std::string title_row = title_row_of(latin);

inline const std::string menu_prompt = latin.menu_prompt;

inline std::string menu(const Style& s = plain, const Edition& e = latin) {
    return s.clear + "\n" + s.green + slashes + "\n" + empty_row + "\n" + title_row_of(e) + "\n" +
           empty_row + "\n" + slashes + "\n" + "\n" + s.normal + e.menu_items + "\n" +
           e.menu_prompt;
}

// The first menu: the game's colour comes before its first clear, so that
// the screen is erased in it.
inline std::string first_menu(const Style& s = plain, const Edition& e = latin) {
    return s.normal + menu(s, e);
}

inline const std::string help = latin.help;

inline std::string digit_count_prompt(const Style& s = plain, const Edition& e = latin) {
    return s.normal + "\n" + e.digit_count_question + s.red + e.digit_count_limit + s.normal +
           " : ";
}

inline std::string range(int upper_bound, const Edition& e = latin) {
    return e.range + std::to_string(upper_bound) + "\n\n";
}

inline const std::string first_guess_prompt = latin.first_guess_prompt;

inline std::string higher(const Style& s = plain, const Edition& e = latin) {
    return "\n" + s.red + e.higher + s.normal;
}
inline std::string lower(const Style& s = plain, const Edition& e = latin) {
    return "\n" + s.red + e.lower + s.normal;
}

inline std::string invalid(const Style& s = plain, const Edition& e = latin) {
    return s.red + e.invalid + "\n" + s.normal;
}

// The digit count was rejected: the message and an empty line.
inline std::string rejected(const Style& s = plain, const Edition& e = latin) {
    return s.red + e.invalid + "\n\n" + s.normal;
}

// The winning line, with the empty line after it.
inline std::string bravo(int hidden, long long attempts, const Style& s = plain,
                         const Edition& e = latin) {
    return "\n" + s.green + e.won + std::to_string(hidden) + e.with(attempts) + "\n" + s.normal +
           "\n";
}

inline const std::string play_again = latin.play_again;

} // namespace texts
