// Standard output and input over a write and a read that misbehave as the
// system's may: a write cut short or interrupted by a signal, one that takes
// nothing, a reader gone; a read interrupted by a signal.

#include "console/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>

namespace {

// What one call to the write or the read does: takes (or gives) at most
// `bytes` bytes, or fails with `error` where `bytes` is -1. Calls beyond the
// script take everything.
struct Step {
    long bytes;
    int error = 0;
};

std::deque<Step> script;
std::string written;

long scripted_write(const char* bytes, unsigned size) {
    if (script.empty()) {
        written.append(bytes, size);
        return size;
    }
    const Step step = script.front();
    script.pop_front();
    if (step.bytes < 0) {
        errno = step.error;
        return -1;
    }
    const unsigned taken = std::min(static_cast<unsigned>(step.bytes), size);
    written.append(bytes, taken);
    return taken;
}

struct Writing {
    const char* name;
    std::deque<Step> steps;
    bool whole;
    std::string written;
    int error = 0;
};

void PrintTo(const Writing& w, std::ostream* os) {
    *os << w.name;
}

class Writes : public testing::TestWithParam<Writing> {
  protected:
    void SetUp() override {
        script = GetParam().steps;
        written.clear();
    }
};

TEST_P(Writes, HandOnAllOfTheTextOrFailForGood) {
    console::internal::StandardOutput out(scripted_write);
    out << "Vashiq izbor: ";
    EXPECT_EQ(out.flush(), GetParam().whole);
    EXPECT_EQ(written, GetParam().written);
    EXPECT_EQ(out.error(), GetParam().error);
    out << "more" << console::endl;
    EXPECT_EQ(written, GetParam().written + (GetParam().whole ? "more\n" : ""))
        << "after a failed write nothing more is written";
}

// The one loop under the writer is the one the ending's signal handlers
// write with: the same table, on the loop itself.
TEST_P(Writes, GoOnOrFailInTheOneWriteLoop) {
    const console::internal::Written result =
        console::internal::write_through_signals(scripted_write, "Vashiq izbor: ");
    EXPECT_EQ(written, GetParam().written);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(result.in_one_piece, GetParam().steps.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Writes,
    testing::Values(Writing{"AtOnce", {}, true, "Vashiq izbor: "},
                    Writing{"CutShort", {{5}}, true, "Vashiq izbor: "},
                    Writing{"CutShortTwice", {{1}, {12}}, true, "Vashiq izbor: "},
                    Writing{"Interrupted", {{-1, EINTR}}, true, "Vashiq izbor: "},
                    Writing{"InterruptedAgainAndAgain",
                            {{-1, EINTR}, {-1, EINTR}, {-1, EINTR}},
                            true,
                            "Vashiq izbor: "},
                    Writing{"CutShortThenInterrupted", {{3}, {-1, EINTR}}, true, "Vashiq izbor: "},
                    Writing{"NothingTaken", {{0}}, false, "", EIO},
                    Writing{"ReaderGone", {{-1, EPIPE}}, false, "", EPIPE},
                    Writing{"CutShortThenReaderGone", {{6}, {-1, EPIPE}}, false, "Vashiq", EPIPE},
                    Writing{"DiskFull", {{-1, ENOSPC}}, false, "", ENOSPC}));

std::string to_read;

long scripted_read(char* bytes, unsigned size) {
    if (!script.empty()) {
        const Step step = script.front();
        script.pop_front();
        errno = step.error;
        return step.bytes;
    }
    const std::size_t given = std::min<std::size_t>(size, to_read.size());
    to_read.copy(bytes, given);
    to_read.erase(0, given);
    return static_cast<long>(given);
}

// A read interrupted by a handled signal (a stop, then fg) is read again: it
// is not the end of the input.
TEST(Reads, InterruptedReadIsReadAgain) {
    script = {{-1, EINTR}, {-1, EINTR}};
    to_read = "2\n";
    console::internal::StandardInput in(scripted_read);
    EXPECT_EQ(in.take(), '2');
    EXPECT_EQ(in.take(), '\n');
    EXPECT_EQ(in.take(), console::Reader::end_of_input);
}

TEST(Reads, FailedReadIsTheEndOfInput) {
    script = {{-1, EIO}};
    to_read = "2\n";
    console::internal::StandardInput in(scripted_read);
    EXPECT_EQ(in.take(), console::Reader::end_of_input);
}

} // namespace
