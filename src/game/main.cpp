#include "game.h"

#include "../console/console.h"

#include <cstdlib>
#include <cstring>

int main() {
    console::Reader& in = console::standard_input();
    console::Writer& out = console::standard_output();

    console::open();
    const game::Texts& texts = console::cyrillic() ? game::cyrillic : game::latin;
    console::set_title(out, texts.window_title, game::latin.window_title);

    game::Session session{in, out, game::draw_hidden_number, texts};
    const int status = game::play(session);

    console::close(out);
    // Output that could not be written is a failure, however the game ended,
    // said as command-line programs say it.
    if (!out) {
        // Past the C runtime's streams, which would add kilobytes to the
        // page's .wasm.
        console::write_to_standard_error("tumbarelokvinat: write error: ");
        console::write_to_standard_error(std::strerror(console::standard_output_error()));
        console::write_to_standard_error("\n");
        return EXIT_FAILURE;
    }
    return status;
}
