#include "game.h"

#include "../console/console.h"

#include <cstdlib>
#include <iostream>

int main() {
    // The game's own streams are the only users of standard input and output.
    std::ios::sync_with_stdio(false);

    console::open();
    console::set_title(std::cout);

    game::Session session{std::cin, std::cout};
    const int status = game::play(session);

    console::close(std::cout);
    // Output that could not be written is a failure, however the game ended.
    return std::cout ? status : EXIT_FAILURE;
}
