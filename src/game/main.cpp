#include "game.h"

#include "../console/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    console::Reader& in = console::standard_input();
    console::Writer& out = console::standard_output();

    console::open();
    const game::Texts& texts = console::cyrillic() ? game::cyrillic : game::latin;
    // GNU screen (which sets STY) hands a window's title on to the terminal
    // around it byte by byte, garbling every letter UTF-8 writes in two or
    // more: there the title is the Latin edition's.
    const bool in_gnu_screen = std::getenv("STY") != nullptr;
    console::set_title(out, in_gnu_screen ? game::latin.window_title : texts.window_title);

    game::Session session{in, out, game::draw_hidden_number, texts};
    const int status = game::play(session);

    console::close(out);
    // Output that could not be written is a failure, however the game ended,
    // said as command-line programs say it.
    if (!out) {
        std::fprintf(stderr, "tumbarelokvinat: write error: %s\n",
                     std::strerror(console::standard_output_error()));
        return EXIT_FAILURE;
    }
    return status;
}
