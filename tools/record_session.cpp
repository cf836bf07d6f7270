// Records the session that the README's picture shows (make screenshot):
// the real game in a pseudo-terminal that echoes what is typed, driven by
// the tests' own driver and halving player, from the menu through a round
// of two digits to the bravo line. Writes every byte the terminal got, for
// tools/screenshot.mjs to replay in xterm.js and draw.
//
//   record_session OUT

#include "game_process.h"
#include "player.h"
#include "texts.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record_session OUT\n";
        return 2;
    }
    process::Game game({.via = process::Via::Terminal, .echo = true});
    if (!game.shows(texts::menu(texts::terminal))) {
        std::cerr << "record_session: no menu; the terminal showed:\n"
                  << process::visible(game.output()) << '\n';
        return 1;
    }
    game.type("1\n");
    const process::Round round = process::play_round(game, 2, texts::terminal);
    // The player reports what went wrong as GoogleTest failures, outside any test.
    if (testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) return 1;

    std::ofstream out(argv[1], std::ios::binary);
    out << game.raw_output();
    if (!out.flush()) {
        std::cerr << "record_session: could not write " << argv[1] << '\n';
        return 1;
    }
    std::cout << "record_session: " << argv[1] << ", the number found in " << round.guesses.size()
              << " guesses\n";
    return 0;
}
