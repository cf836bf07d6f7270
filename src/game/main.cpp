#include "game.h"

#include "../console/console.h"

#include <cstdlib>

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
    // Output that could not be written is a failure, however the game ended.
    return out ? status : EXIT_FAILURE;
}
