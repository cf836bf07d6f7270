#pragma once

// What Linux says of a running process in /proc, for tests that wait for
// the game to have done something rather than for a fixed time.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace process_state {

// How many bytes `pid` has read so far, all its reads counted; -1 where
// that cannot be known.
inline long long bytes_read_by(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    long long value = -1;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    return -1;
}

// Waits, for up to 5 s, until `pid` has read more than `before` bytes.
inline testing::AssertionResult reads_past(pid_t pid, long long before) {
    for (int tries = 0; tries < 500; ++tries) {
        if (bytes_read_by(pid) > before) return testing::AssertionSuccess();
        usleep(10'000);
    }
    return testing::AssertionFailure() << "the game read nothing more";
}

} // namespace process_state
