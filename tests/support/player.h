#pragma once

// A player that finds the hidden number by halving the range with the hints,
// and the transcript the round should have written for its guesses.

#include "game_process.h"
#include "texts.h"

#include <string>
#include <vector>

namespace process {

struct Round {
    int digits = 0;
    int upper_bound = 0;
    std::vector<int> guesses{}; // the last one is the hidden number
    std::string transcript{};   // what the round should have written
};

// Plays from the digit-count prompt to the play-again prompt. Fails the test
// (and returns what it has) when the game does not answer as expected.
inline Round play_round(Game& game, int digits, const texts::Style& style) {
    Round round{.digits = digits};
    const int upper_bounds[] = {9, 99, 999, 9999, 9999};
    round.upper_bound = upper_bounds[digits - 1];

    EXPECT_TRUE(game.shows(texts::digit_count_prompt(style)));
    game.type(std::to_string(digits) + "\n");
    EXPECT_TRUE(game.shows(texts::range(round.upper_bound) + texts::first_guess_prompt));
    round.transcript = texts::digit_count_prompt(style) + texts::range(round.upper_bound) +
                       texts::first_guess_prompt;

    const std::string higher = texts::higher(style), lower = texts::lower(style);
    int low = 1, high = round.upper_bound;
    for (int tries = 0; tries < 20; ++tries) {
        const int guess = low + (high - low) / 2;
        round.guesses.push_back(guess);
        game.type(std::to_string(guess) + "\n");
        const auto answer = game.wait_for({higher, lower, texts::play_again});
        if (!answer) {
            ADD_FAILURE() << "no answer to the guess " << guess << "; the player saw:\n"
                          << visible(game.output());
            return round;
        }
        if (*answer == texts::play_again) {
            round.transcript +=
                texts::bravo(guess, static_cast<long long>(round.guesses.size()), style) +
                texts::play_again;
            return round;
        }
        round.transcript += *answer;
        if (*answer == higher)
            low = guess + 1;
        else
            high = guess - 1;
    }
    ADD_FAILURE() << "the number was not found by halving";
    return round;
}

} // namespace process
