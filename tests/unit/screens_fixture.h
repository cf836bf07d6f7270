#pragma once

// Screens on in-memory streams, with the hidden number chosen by the test.

#include "console/console.h"
#include "game/game.h"
#include "text_in_memory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The seam for the hidden number: tests choose it and see the range asked for.
inline int hidden_number = 42;
inline int drawn_from = 0;
inline int draw_fixed(int upper_bound) {
    drawn_from = upper_bound;
    return hidden_number;
}

// The lines of what a screen wrote, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Screens : public testing::Test {
  protected:
    StringReader in;
    StringWriter out;
    game::Session session{in, out, draw_fixed};

    void SetUp() override {
        console::use({});
        hidden_number = 42;
        drawn_from = 0;
    }
    void TearDown() override { console::use({}); }

    void type(const std::string& input) { in.type(input); }
    std::string shown() { return out.text(); }
    std::string left() const { return in.left(); }
};
