// Feeds arbitrary bytes as the player's whole input to a complete session,
// from the menu to the end, in each edition of the texts, and checks that every input ends the game
// the normal way, having written no more than a fixed amount per byte read: the game never writes
// without reading.

#include "console/console.h"
#include "game/game.h"
#include "text_in_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// More than the longest stretch the game writes for one byte of input: the
// help screen and a whole menu with all its escape sequences.
constexpr std::size_t most_output_per_byte = 4096;

// Counts what the game writes and keeps none of it.
class CountingOutput : public console::Writer {
  public:
    std::size_t written = 0;

    CountingOutput() : Writer(buffer_, sizeof buffer_) {}

  protected:
    bool hand_on(std::string_view text) override {
        written += text.size();
        return true;
    }

  private:
    char buffer_[4096];
};

// A fixed stand-in for the C library's generator.
int draw_fixed(int upper_bound) {
    return 4242 % upper_bound + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const game::Texts* texts : {&game::latin, &game::cyrillic}) {
        StringReader in(std::string(reinterpret_cast<const char*>(data), size));
        CountingOutput out;
        console::use({.colour = true, .control = true});

        game::Session session{in, out, draw_fixed, *texts};
        if (game::play(session) != EXIT_SUCCESS) std::abort();
        out.flush();
        if (out.written > most_output_per_byte * (size + 1)) std::abort();
    }
    return 0;
}
