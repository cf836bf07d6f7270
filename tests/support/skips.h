#pragma once

// Tests that skip themselves, saying why, where the machine lacks what they
// need, so that a packager's build reads the reason rather than a failure.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <pty.h>
#include <string>
#include <unistd.h>

// Tests skipped, saying why, where `why_not` gives a reason.
template <std::optional<std::string> (*why_not)()> class SkippedWhere : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto why = why_not()) GTEST_SKIP() << *why;
    }
};

// Why no pseudo-terminal can be had here, if none can (a build chroot
// without devpts).
inline std::optional<std::string> why_no_pseudo_terminal() {
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return std::string("no pseudo-terminal can be opened here (openpty: ") +
                   std::strerror(errno) + "): mount devpts on /dev/pts to run this test";
        close(master);
        close(slave);
        return std::nullopt;
    }();
    return why;
}
