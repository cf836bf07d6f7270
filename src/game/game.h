#pragma once

#include "../console/text_stream.h"
#include "texts.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Tumbarelokvinat: the computer thinks of a number, the player guesses it.
//
// Four screens: the main menu (start), the help screen (how), the guessing
// round (game) and the play-again prompt (end). Each shows itself, reads the
// player's answer and returns the screen that comes next; play() runs them
// one after another until the menu quits, so any number of rounds and menu
// visits run in constant stack and memory.
namespace game {

// Draws the hidden number of a round, from 1 to upper_bound inclusive.
using Draw = int (*)(int upper_bound);

// Seeds the C library's generator with the time in whole seconds and draws
// once: two rounds begun in the same second get the same number.
int draw_hidden_number(int upper_bound);

// The hidden number that the generator's value `generated` (0 or more)
// makes: from 1 to upper_bound inclusive.
int hidden_number_from(int generated, int upper_bound);

// Everything a screen works with.
struct Session {
    console::Reader& in;
    console::Writer& out;
    Draw draw = draw_hidden_number;
    const Texts& texts = latin; // the edition the player reads
};

enum class Screen { Menu, Help, Round, PlayAgain, Quit };

Screen start(Session& session); // main menu
Screen how(Session& session);   // help
Screen game(Session& session);  // one guessing round
Screen end(Session& session);   // play again?

// Runs the screens from the main menu until the player quits or input runs
// out. Returns the exit status.
int play(Session& session);

// Reading the player's input. Every reader flushes the output first, so the
// prompt is on screen while the program waits, and skips blanks (spaces, tabs,
// line ends). Only what a reader takes is consumed; the rest of the line is
// left for the next one.

// One character of input: all the bytes of a UTF-8 character, or one byte
// that is no part of one.
struct Character {
    char bytes[4] = {};
    std::size_t size = 0;
    std::string_view text() const { return {bytes, size}; }
};

// The next character that is not blank, taken whole: all the bytes of a
// UTF-8 character are consumed. Nothing when input is exhausted or the
// output can no longer be written.
std::optional<Character> read_answer(Session& session);

struct Number {
    enum class Status { Read, NotANumber, Exhausted };
    Status status;
    std::int32_t value = 0;
};

// An optionally signed decimal number that fits 32 bits. Stops at the first
// character that cannot continue it and leaves that character in the input.
Number read_number(Session& session);

// Drops the rest of the current line, line end included.
void discard_line(Session& session);

} // namespace game
