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

inline const Colour* find_colour(std::string_view name) {
    for (const Colour& colour : colours)
        if (colour.name == name) return &colour;
    return nullptr;
}

} // namespace console
