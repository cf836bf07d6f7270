// The console layer on a terminal and where there is none.

#include "console/console.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class Console : public testing::Test {
  protected:
    std::ostringstream out;
    void TearDown() override { console::use({}); }
};

TEST_F(Console, WritesTheSequenceOfEachColourName) {
    console::use({.colour = true, .control = true});
    console::cvqt(out, "Red");
    out << "r";
    console::cvqt(out, "Normal");
    out << "n";
    console::cvqt(out, "Green");
    out << "g";
    EXPECT_EQ(out.str(), "\x1b[0;91;40mr\x1b[0;37;40mn\x1b[0;92;40mg");
}

TEST_F(Console, IgnoresAnyOtherColourName) {
    console::use({.colour = true, .control = true});
    for (const char* name : {"", "red", "Blue", "Normal ", "Greenish"})
        console::cvqt(out, name);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Console, ClearsScreenAndScrollbackFromTheTopLeft) {
    console::use({.colour = true, .control = true});
    console::clear(out);
    EXPECT_EQ(out.str(), "\x1b[H\x1b[2J\x1b[3J");
}

TEST_F(Console, SetsTheTitleWithOsc2AfterKeepingTheOldOne) {
    console::use({.colour = true, .control = true});
    console::set_title(out);
    EXPECT_EQ(out.str(), "\x1b[22;2t\x1b]2;Tumbarelokvinat v1\x1b\\");
}

struct Ending {
    const char* name;
    console::Features features;
    std::string bytes;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class Closing : public Console, public testing::WithParamInterface<Ending> {};

TEST_P(Closing, GivesBackTitleThenColours) {
    console::use(GetParam().features);
    console::close(out);
    EXPECT_EQ(out.str(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    ByFeatures, Closing,
    testing::Values(
        Ending{"ColourTerminal", {.colour = true, .control = true}, "\x1b[23;2t\x1b[0m"},
        Ending{"NoColorAsked", {.colour = false, .control = true}, "\x1b[23;2t"},
        Ending{"NoTerminal", {.colour = false, .control = false}, ""}));

TEST_F(Console, WritesNothingWhereThereIsNoTerminal) {
    console::use({});
    console::set_title(out);
    console::clear(out);
    console::cvqt(out, "Red");
    console::close(out);
    EXPECT_EQ(out.str(), "");
}

} // namespace
