#pragma once

#include <streambuf>
#include <string>

// Holds everything written until a flush, as a console's buffer does, so a
// test can see what had reached the player at any moment.
struct HeldOutput : std::streambuf {
    std::string held, shown;

    int overflow(int ch) override {
        held.push_back(static_cast<char>(ch));
        return ch;
    }
    int sync() override {
        shown += held;
        held.clear();
        return 0;
    }
};
