#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The three colours by name, each as a console character attribute (bits 0-3
// foreground, 4-7 background; black background throughout) and as the
// terminal sequence that shows the same: SGR (Select Graphic Rendition)
// "reset; foreground; black background".
struct Colour {
    std::string_view name;
    std::uint16_t attribute;
    std::string_view sgr;
};

inline constexpr Colour colours[] = {
    {"Red", 0x0C, "\x1b[0;91;40m"},    // bright red on black
    {"Normal", 0x07, "\x1b[0;37;40m"}, // light grey on black
    {"Green", 0x0A, "\x1b[0;92;40m"},  // bright green on black
};

void not_one_of_the_three_colour_names(); // never defined: see ColourName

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
        not_one_of_the_three_colour_names(); // not a constant expression: the compiler says so
        return colours[0];
    }

    const Colour* colour_;
};

} // namespace console
