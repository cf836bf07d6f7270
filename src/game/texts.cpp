// The game's texts, one table per edition. Keep each line's layout: its
// leading spaces, its width (a Cyrillic line no wider than the Latin one), and
// the space a prompt ends with, where the player's answer goes.

#include "texts.h"

namespace game {

// Holds the game's wording as two constant tables of the same shape, with lookups that pick the
// word form a number needs and recognise a refusal. main chooses a table, the Session carries a
// reference to it, and the screens print from it without knowing which edition it is. After a win
// the round joins won, the hidden number, with_before, the attempt count and attempts_after, so
// these pieces bring their own spaces.
const Texts latin = {
    .window_title = "Tumbarelokvinat v1",

    .banner_title =
        "|                           Tumbarelokvinat (v1.0)                            |",
    .menu = {"                               1 : Start",
             "                               2 : How to play?",
             "                               3 : Quit"},
    .menu_prompt = "                             Vashiq izbor: ",

    .help_heading = " Kak da igraem?",
    .help = {" Celta na igrata e da poznaete sluchaino chislo namisleno ot komputara. ",
             " V nachaloto na igrata mojete da izberete kolko cifreno da e chisloto koeto ",
             " iskash da poznaesh. Sled izbiraneto komputara si izmislq chislo i idva tvoq ",
             " red da go poznaesh. Sled vsqko tvoe predpolojenie komputara shte ti podskazva ",
             " dali si blizko ili daleche ot chisloto. Pri poznavane na chisloto shte mojesh ",
             " da vidish kolko pati si predpolagal. "},
    .about = {" Za igrata:", " version 1.0", " Napravena s lubov kam chislata i konzolata."},
    .help_prompt = " Natisni 1 za da se varnesh v glavnoto menu. ",

    .digit_count_prompt = " Predloji chislo do koeto 6te poznavash ",
    .digit_count_limit = "(MAX : 5 cifreno)",
    .range = " Predloji chislo ot 1 do ",
    .guess_prompt = " Predlagai : ",
    .higher = "** Nagore : ",
    .lower = "** Nadolu : ",
    .invalid = " Nevaliden izbor ...",

    .won = " Bravo! Ti pozna chisloto ",
    .with_ = {" sas ", " sas "},
    .attempts = {" opita!", " opita!"},

    .play_again_prompt = " Oshte edna igra ili iskash da se varnesh v glavnoto menu? (y/n) ",
    .answers_for_no = {"n", ""},
};

// Here the paired forms differ, so their order matters: with_ has the form for most numbers first
// and the one before s or z second, attempts has the singular first.
const Texts cyrillic = {
    .window_title = "Тумбарелоквинат v1",

    .banner_title =
        "|                           Тумбарелоквинат (v1.0)                            |",
    .menu = {"                               1 : Старт",
             "                               2 : Правила",
             "                               3 : Край"},
    .menu_prompt = "                             Вашият избор: ",

    .help_heading = " Как да играем?",
    .help = {" Целта на играта е да познаете случайно число, намислено от компютъра. ",
             " В началото на играта можете да изберете колко цифри да има числото, което ",
             " искаш да познаеш. След избирането компютърът си измисля число и идва твоят ",
             " ред да го познаеш. След всяко твое предположение компютърът ще ти подсказва ",
             " дали си близко или далече от числото. При познаване на числото ще можеш ",
             " да видиш колко пъти си предполагал. "},
    .about = {" За играта:", " версия 1.0", " Направена с любов към числата и конзолата."},
    .help_prompt = " Натисни 1, за да се върнеш в главното меню. ",

    .digit_count_prompt = " Предложи число, до което ще познаваш ",
    .digit_count_limit = "(МАКС. 5-цифрено)",
    .range = " Предложи число от 1 до ",
    .guess_prompt = " Предлагай : ",
    .higher = "** Нагоре : ",
    .lower = "** Надолу : ",
    .invalid = " Невалиден избор ...",

    .won = " Браво! Ти позна числото ",
    .with_ = {" с ", " със "},
    .attempts = {" опит!", " опита!"},

    .play_again_prompt = " Още една игра или искаш да се върнеш в главното меню? (д/н) ",
    .answers_for_no = {"н", "n"},
};

// Judges a number by the first word it is spoken with in Bulgarian, since only that word's first
// sound matters.
bool read_with_s_or_z(std::int64_t number) {
    if (number <= 0) return false;
    // The leading group of three digits is read first: 1 000 is "хиляда",
    // 1 000 000 "милион", and so on, none of them with s or z.
    std::int64_t leading = number;
    bool thousands = false;
    // Drops three digits at a time until 1 to 999 is left: 7 250 becomes 7 (седем хиляди, true), 2
    // 700 becomes 2 (две хиляди, false).
    while (leading >= 1000) {
        leading /= 1000;
        thousands = true;
    }
    if (thousands && leading == 1) return false;
    // Hundreds go before tens because they are spoken first: 170 is true through its 1, while 270
    // is false despite the 70 in it.
    if (leading >= 100) return leading / 100 == 1 || leading / 100 == 7; // сто, седемстотин
    // Among the teens only 17 counts; 70 to 79 share their first word, and 27 starts with двайсет,
    // so it is false.
    if (leading >= 10) return leading / 10 == 7 || leading == 17; // седемдесет, седемнайсет
    return leading == 7;                                          // седем
}

// For 7 attempts the Cyrillic edition gives " със ", for 8 it gives " с ".
std::string_view Texts::with_before(std::int64_t number) const {
    return with_[read_with_s_or_z(number) ? 1 : 0];
}

// Only exactly 1 is singular; 21 takes the second form too.
std::string_view Texts::attempts_after(std::int64_t number) const {
    return attempts[number == 1 ? 0 : 1];
}

// Compares the whole character, not its first byte: н is two bytes in UTF-8 and shares its lead
// byte with other Cyrillic letters. A match sends end() to the menu, anything else to another
// round.
bool Texts::means_no(std::string_view answer) const {
    for (const std::string_view no : answers_for_no)
        if (!no.empty() && answer == no) return true;
    return false;
}

} // namespace game
