#include "game.h"

#include "../console/console.h"

#include <iostream>

int main() {
    // The game's own streams are the only users of standard input and output.
    std::ios::sync_with_stdio(false);

    console::open();
    console::set_title(std::cout);

    game::Session session{std::cin, std::cout};
    return game::play(session);
}
