// The real game through pipes, as a script meets it: exact bytes, exit
// status, end of input.

#include "game_process.h"
#include "player.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace process;
using namespace texts;

// `expected` is built up beside the dialogue and compared once at the end, so a stray byte
// anywhere fails the test even where each wait succeeded.
TEST(Pipes, WholeSessionWritesExactlyTheScreensText) {
    Game game;
    std::string expected = menu();
    ASSERT_TRUE(game.shows(menu()));

    game.type("2\n");
    ASSERT_TRUE(game.shows(help));
    // The `1` typed at the help screen only leaves it: the menu is written again, and it takes the
    // next `1` to start a round.
    game.type("1\n");
    expected += help + menu();

    game.type("1\n");
    // The transcript starts with the prompt for the digit count, which is why nothing is added to
    // `expected` between the menu and it.
    Round first = play_round(game, 4, plain);
    expected += first.transcript;

    game.type("y\n");
    expected += digit_count_prompt();
    ASSERT_TRUE(game.shows(digit_count_prompt()));
    // A digit count over the limit starts no round: the rejection is followed at once by the
    // play-again prompt, whose `y` asks for a digit count anew.
    game.type("9\n");
    expected += rejected() + play_again;
    ASSERT_TRUE(game.shows(rejected() + play_again));

    game.type("y\n");
    Round second = play_round(game, 1, plain);
    expected += second.transcript;

    game.type("n\n");
    ASSERT_TRUE(game.shows(menu()));
    expected += menu();
    game.type("3\n");

    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    EXPECT_EQ(visible(game.output()), visible(expected));
    // Halving the range finds a number among 2^k - 1 within k guesses. Four digits reach 9999, and
    // 2^13 - 1 = 8191 is too few while 2^14 - 1 = 16383 is enough, hence 14. One digit reaches 9,
    // between 7 and 15, hence 4.
    EXPECT_LE(first.guesses.size(), 14u);
    EXPECT_LE(second.guesses.size(), 4u);
}

struct Quitting {
    std::string input;
    bool close_input;
};

void PrintTo(const Quitting& q, std::ostream* os) {
    *os << testing::PrintToString(q.input) << (q.close_input ? " then end of input" : "");
}

class MenuQuits : public testing::TestWithParam<Quitting> {};

// One menu is expected in each case, so blank lines before the answer must not draw it a second
// time.
TEST_P(MenuQuits, AtOnceWithStatusZeroAndNothingMore) {
    Game game;
    game.type(GetParam().input);
    if (GetParam().close_input) game.close_input();
    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    EXPECT_EQ(visible(game.output()), visible(menu()));
}

// Only the first character that is not blank decides: `3abc` quits like `3`, and the spaces and
// tab before a `3` are passed over. The last two cases give no answer at all, and the end of input
// quits instead.
INSTANTIATE_TEST_SUITE_P(AnyAnswerButOneAndTwo, MenuQuits,
                         testing::Values(Quitting{"3\n", false}, Quitting{"x\n", false},
                                         Quitting{"9\n", false}, Quitting{"3abc\n", false},
                                         Quitting{"\n\n   \t3\n", false}, Quitting{"", true},
                                         Quitting{"\n\n", true}));

TEST(Pipes, LinesEndAsIsTheCustomOfThePlatform) {
    Game game;
    game.type("2\nx\n3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
    // The raw bytes are compared here because the other tests expect a bare `\n` from output() on
    // every platform, which would hide the difference.
    const std::string& raw = game.raw_output();
    const std::string expected = menu() + help + menu();
    std::string with_platform_line_ends;
    for (const char ch : expected)
        with_platform_line_ends +=
            ch == '\n' && windows_game() ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(visible(raw), visible(with_platform_line_ends));
}

TEST(Pipes, BlankLinesAtTheMenuAreWaitedThrough) {
    Game game;
    ASSERT_TRUE(game.shows(menu()));
    game.type("\n\n   \n");
    // The wait is meant to run out: a line end within 200 ms would mean that a blank line had been
    // answered. The comparison after it also catches new text without a line end, such as a
    // repeated prompt.
    EXPECT_FALSE(game.wait_for({"\n"}, 200ms)) << visible(game.output());
    EXPECT_EQ(game.output(), menu());
    game.type("3\n");
    EXPECT_TRUE(exited_normally(game.finish().status));
}

// Input comes as the writer sends it, not a line at a time: a number cut in
// two by a pause is still one guess. (10 is above every number of one digit.)
TEST(Pipes, NumberSentInTwoPiecesIsOneGuess) {
    Game game;
    game.type("1\n1\n");
    // The prompt is awaited first, so that the `1` arrives alone, while the game is already
    // waiting for a guess.
    ASSERT_TRUE(game.shows(range(9) + first_guess_prompt));
    game.type("1");
    EXPECT_FALSE(game.wait_for({"\n"}, 200ms)) << "an answer before the number was whole";
    game.type("0\n");
    EXPECT_TRUE(game.shows(lower()));
    game.close_input();
    EXPECT_TRUE(exited_normally(game.finish().status));
    EXPECT_EQ(visible(game.output()),
              visible(menu() + digit_count_prompt() + range(9) + first_guess_prompt + lower()));
}

TEST(Pipes, EndOfInputInARoundEndsTheGameWithStatusZero) {
    Game game;
    game.type("1\n2\n");
    ASSERT_TRUE(game.shows(first_guess_prompt));
    game.close_input();
    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    // The output stops right at the prompt: through pipes the game adds no line end or farewell
    // when its input ends.
    EXPECT_EQ(visible(game.output()),
              visible(menu() + digit_count_prompt() + range(99) + first_guess_prompt));
}

TEST(Pipes, EndOfInputAtThePlayAgainPromptEndsTheGame) {
    Game game;
    game.type("1\n0\n");
    game.close_input();
    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    EXPECT_EQ(visible(game.output()),
              visible(menu() + digit_count_prompt() + rejected() + play_again));
}

TEST(Pipes, ArgumentsAreIgnored) {
    Game game({.arguments = {"--help", "-v", "3"}});
    // The `x` leaves the help screen and the `3` behind it, on the same line, is the menu's
    // answer. Had the argument `3` been taken as input, the help would never have been shown.
    game.type("2\nx3\n");
    const Ending ending = game.finish();
    EXPECT_TRUE(exited_normally(ending.status));
    EXPECT_EQ(visible(game.output()), visible(menu() + help + menu()));
}

// Any number of screens follow one another in constant stack and memory.
Ending visit_help(int times) {
    std::string input;
    // Each pair opens the help and leaves it again, with no line ends needed: two visits give
    // `2x2x3`.
    for (int i = 0; i < times; ++i)
        input += "2x";
    input += "3";
    Game game({.output = Options::Output::DevNull});
    game.type(input);
    game.close_input();
    return game.finish(5min);
}

TEST(Pipes, ManyMenuAndHelpVisitsEndNormallyInConstantMemory) {
    if (windows_game() || wasi_game())
        GTEST_SKIP() << "the game runs under Wine or Node, whose memory would be measured";
    // The short run is the baseline that cancels out what the process needs just to start. The
    // 199,000 further visits may add 1024 KiB, about five bytes each.
    const Ending few = visit_help(1'000);
    const Ending many = visit_help(200'000);
    EXPECT_TRUE(exited_normally(few.status));
    ASSERT_TRUE(exited_normally(many.status));
    if (built_with_sanitizers())
        GTEST_SKIP() << "they end normally; their memory is not measured: the sanitizers' own "
                        "allocator and shadow memory would be";
    // Peak resident memory in KiB: a leak of a few bytes a screen, or a
    // stack that grows with each one, would show here by megabytes.
    EXPECT_LT(many.usage.ru_maxrss - few.usage.ru_maxrss, 1024)
        << "1,000 visits: " << few.usage.ru_maxrss
        << " KiB, 200,000 visits: " << many.usage.ru_maxrss << " KiB";
}

// With nobody left to read, the game ends promptly: killed by SIGPIPE, or,
// where SIGPIPE is ignored, failing with status 1. It never keeps playing
// into a dead stream.
struct DeadOutput {
    const char* name;
    Options::Output output;
    bool ignore_sigpipe;
};

void PrintTo(const DeadOutput& d, std::ostream* os) {
    *os << d.name;
}

class OutputGone : public testing::TestWithParam<DeadOutput> {};

TEST_P(OutputGone, EndsTheGame) {
    if (wasi_game() && GetParam().output == Options::Output::Closed)
        GTEST_SKIP() << "Node opens /dev/null in place of a closed standard output: the game "
                        "is never told";
    Game game({.output = GetParam().output, .ignore_sigpipe = GetParam().ignore_sigpipe});
    std::string endless_visits;
    // No `3` is among these answers, so the game cannot quit by choice before it notices the dead
    // output.
    for (int i = 0; i < 100'000; ++i)
        endless_visits += "2x";
    game.type(endless_visits);
    const Ending ending = game.finish(30s);
    const bool killed_by_sigpipe = WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGPIPE;
    const bool failed = WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 1;
    // With SIGPIPE ignored only status 1 will do. Otherwise both endings count, since writing to a
    // closed descriptor fails with an error and raises no signal.
    EXPECT_TRUE(GetParam().ignore_sigpipe ? failed : killed_by_sigpipe || failed)
        << "status " << ending.status;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputGone,
    testing::Values(DeadOutput{"ReaderGone", Options::Output::ReaderGone, false},
                    DeadOutput{"ReaderGoneSigpipeIgnored", Options::Output::ReaderGone, true},
                    DeadOutput{"OutputClosed", Options::Output::Closed, false},
                    DeadOutput{"OutputClosedSigpipeIgnored", Options::Output::Closed, true}));

// Output that cannot be written (a full disk) ends the game with status 1,
// and says so on standard error as command-line programs do.
TEST(Pipes, WriteErrorIsSaidOnStandardError) {
    if (windows_game() || wasi_game())
        GTEST_SKIP() << "the native build's: Wine and Node name a full disk in words of their own";
    // mkstemp writes the name it chose over the X's, so this has to be a writable array. Only the
    // name is needed: the descriptor is closed and the shell opens the file again for standard
    // error.
    char said[] = "/tmp/tumbarelokvinat-said-XXXXXX";
    const int said_fd = mkstemp(said);
    ASSERT_GE(said_fd, 0);
    close(said_fd);
    // The status of a pipeline is that of its last command, here the game. Every write to
    // /dev/full fails as on a full disk, and the `3` lets the game quit by itself, so status 1 can
    // only come from the failed write.
    const std::string command = "printf '3\\n' | '" + game_path() + "' >/dev/full 2>" + said;
    const int status = std::system(command.c_str());
    std::ifstream file(said);
    const std::string words((std::istreambuf_iterator<char>(file)), {});
    std::remove(said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(words, "tumbarelokvinat: write error: No space left on device\n");
}

} // namespace
