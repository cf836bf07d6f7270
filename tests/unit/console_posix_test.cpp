// The console layer on a terminal and where there is none.

#include "console/console.h"
#include "game/standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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

// Everything a child process writes to its terminal, until it has gone.
std::string read_until_gone(int terminal) {
    std::string bytes;
    for (;;) {
        struct pollfd p {
            terminal, POLLIN, 0
        };
        if (poll(&p, 1, 5000) <= 0) return bytes + "(the child wrote nothing more for 5 s)";
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return bytes; // EIO: the child and its terminal have gone
    }
}

// A signal that comes once the game has handed the terminal back, between
// its last write and its exit, finds nothing left to hand back: the title is
// popped once, not twice.
TEST(ConsoleOnATerminal, SignalAfterTheEndingWritesNothingMore) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        unsetenv("NO_COLOR");
        game::StandardOutput standard_output;
        std::ostream out(&standard_output);
        console::open();
        console::set_title(out);
        console::close(out);
        raise(SIGTERM);
        _exit(0);
    }
    const std::string written = read_until_gone(terminal);
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(written, "\x1b[22;2t\x1b]2;Tumbarelokvinat v1\x1b\\"
                       "\x1b[23;2t\x1b[0m");
}

} // namespace
