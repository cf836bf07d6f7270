// The console layer on Windows. The API acts on the console, not on the
// stream, so what matters here is that the stream gets the text and nothing
// else, and that text written before a colour switch reaches the console
// before the switch does.

#include "console/console.h"

#include "held_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowsConsole, ColourSwitchFlushesTheTextBeforeIt) {
    HeldOutput console;
    std::ostream out(&console);
    for (const char* colour : {"Red", "Normal", "Green"}) {
        out << colour << " text";
        console::cvqt(out, colour);
        EXPECT_EQ(console.held, "") << "switching to " << colour;
    }
    EXPECT_EQ(console.shown, "Red textNormal textGreen text");
}

TEST(WindowsConsole, WritesNoBytesIntoTheStream) {
    HeldOutput console;
    std::ostream out(&console);
    console::open();
    console::set_title(out);
    console::clear(out);
    for (const char* colour : {"Red", "Normal", "Green", "Blue", ""})
        console::cvqt(out, colour);
    console::close(out);
    out.flush();
    EXPECT_EQ(console.shown, "");
}

} // namespace
