#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The game's colours, their one home: each by its name, as a console
// character attribute (bits 0-3 foreground, 4-7 background; black
// background throughout), as the terminal sequence that shows the same, SGR
// (Select Graphic Rendition) "reset; foreground; black background", and as
// the colour the web page's terminal and the README's picture show it in.
// web/colours.mjs reads these rows for the page and the picture: keep each
// row on one line, as it stands. A colour is added as one row.
struct Colour {
    std::string_view name;
    std::uint16_t attribute;
    std::string_view sgr;
    std::string_view rgb;
};

inline constexpr Colour colours[] = {
    {"Red", 0x0C, "\x1b[0;91;40m", "#ff5555"},    // bright red on black
    {"Normal", 0x07, "\x1b[0;37;40m", "#c0c0c0"}, // light grey on black
    {"Green", 0x0A, "\x1b[0;92;40m", "#55ff55"},  // bright green on black
};

// The black that every colour is on (attribute bits 4-7 zero, SGR 40).
inline constexpr std::string_view background_rgb = "#000000";

// The attribute and the SGR of a row name the same colour: the console's
// bits (blue 1, green 2, red 4, intensity 8) in the terminal's order (red
// 1, green 2, blue 4; bright 90-97, else 30-37), on black.
constexpr bool attribute_and_sgr_agree(const Colour& colour) {
    const unsigned a = colour.attribute;
    const unsigned ansi = (a & 4 ? 1 : 0) | (a & 2) | (a & 1 ? 4 : 0);
    const unsigned foreground = (a & 8 ? 90 : 30) + ansi;
    const std::string_view sgr = colour.sgr;
    return (a & 0xF0) == 0 && sgr.size() == 10 && sgr.starts_with("\x1b[0;") &&
           sgr.ends_with(";40m") && sgr[4] == static_cast<char>('0' + foreground / 10) &&
           sgr[5] == static_cast<char>('0' + foreground % 10);
}
static_assert(
    [] {
        for (const Colour& colour : colours)
            if (!attribute_and_sgr_agree(colour)) return false;
        return true;
    }(),
    "a colour's console attribute and its SGR show different colours");

void not_a_colour_of_the_table(); // never defined: see ColourName

// A colour as the screens name it, cvqt(out, "Red"): the name is looked up
// when the game is compiled, so a name outside the table does not compile.
class ColourName {
  public:
    consteval ColourName(const char* name) : colour_(&named(name)) {}
    const Colour& colour() const { return *colour_; }

  private:
    static consteval const Colour& named(std::string_view name) {
        for (const Colour& colour : colours)
            if (colour.name == name) return colour;
        not_a_colour_of_the_table(); // not a constant expression: the compiler says so
        return colours[0];
    }

    const Colour* colour_;
};

} // namespace console
