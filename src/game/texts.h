#pragma once

#include <cstdint>
#include <string_view>

// Every text the game writes, in each of its editions: Bulgarian in Latin
// letters, as consoles without Cyrillic made people type it (the one every
// player gets unless the system asks for Bulgarian), and Bulgarian in
// Cyrillic. The tables themselves are in texts.cpp, one per edition, where a
// translator reads and changes them whole. Each text is written as it stands
// on the screen, spaces included; the screens add the colours and line ends.
// A line of the Cyrillic edition is never wider than its Latin counterpart
// (every letter takes one column), so both share one layout.
namespace game {

struct Texts {
    std::string_view window_title;

    // The main menu: the banner's middle line (its frame is the same in every
    // edition), the three choices and the prompt.
    std::string_view banner_title;
    std::string_view menu[3];
    std::string_view menu_prompt;

    // The help screen.
    std::string_view help_heading;
    std::string_view help[6];
    std::string_view about[3];
    std::string_view help_prompt;

    // A round: the digit count asked for, its limit in red, then the range.
    std::string_view digit_count_prompt;
    std::string_view digit_count_limit;
    std::string_view range; // followed by the largest number
    std::string_view guess_prompt;
    std::string_view higher; // hints, in red
    std::string_view lower;
    std::string_view invalid;

    // The winning line: `won`, the hidden number, `with_`, the number of
    // attempts, `attempts`. `with_` before a number as it is usually read,
    // and before one whose reading starts with the sound of s or z; and
    // `attempts` after one attempt, and after any other number of them.
    std::string_view won;
    std::string_view with_[2];
    std::string_view attempts[2];

    std::string_view play_again_prompt;
    std::string_view answers_for_no[2]; // whole characters; an empty one is none

    // The words around a number of attempts, as this edition writes them.
    std::string_view with_before(std::int64_t number) const;
    std::string_view attempts_after(std::int64_t number) const;
    bool means_no(std::string_view answer) const;
};

extern const Texts latin;
extern const Texts cyrillic;

// Whether the spoken number starts with the sound of s or z in Bulgarian:
// 7 (седем), 17, 70 to 79, 100 to 199 (сто), 700 to 799, 7 000 (седем хиляди).
bool read_with_s_or_z(std::int64_t number);

} // namespace game
