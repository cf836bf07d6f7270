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
        // Piece by piece: printf's formatting would add 14 KiB to the page's .wasm.
        std::fputs("tumbarelokvinat: write error: ", stderr);
        std::fputs(std::strerror(console::standard_output_error()), stderr);
        std::fputc('\n', stderr);
        return EXIT_FAILURE;
    }
    return status;
}
