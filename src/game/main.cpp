#include "game.h"
#include "standard_output.h"

#include "../console/console.h"

#include <cstdlib>
#include <iostream>

int main() {
    // The game's own streams are the only users of standard input and output.
    std::ios::sync_with_stdio(false);
    game::StandardOutput standard_output;
    std::ostream out(&standard_output);

    console::open();
    console::set_title(out);

    game::Session session{std::cin, out};
    const int status = game::play(session);

    console::close(out);
    // Output that could not be written is a failure, however the game ended.
    return out ? status : EXIT_FAILURE;
}
