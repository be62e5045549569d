#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/gemwick-levelgen/recipe/Recipe.h"
#include "engine/Resources.h"

namespace Gemwick::LevelGen {

struct TuneOptions {
    // Attempts per try of the search, and for the figures of the level chosen.
    int attempts = 200;
    int finalAttempts = 500;
    int jobs = 1;
    // The simulator's seed: attempt k of every try plays with seed + k.
    std::uint64_t playSeed = 1;
    // Told each try, for a progress line.
    std::function<void(const std::string&)> log;
};

struct Tuned {
    // The level file's text.
    std::string text;
    // The search and the figures of the chosen level at each skill, without timings, so that the
    // same recipe and seed give the same bytes here too.
    nlohmann::ordered_json figures;
};

// Makes the recipe's level with `seed` and tunes it: the limit (and the counts of placements
// given as ranges) is searched until the careful `goal` player's pass rate falls inside the
// recipe's band, in the recipe's variant, with a fixed set of attempt seeds, so the choice is
// deterministic. More blockers make a level harder and more moves easier: the counts move one
// step at a time, from the middle of their ranges, when no limit of the range reaches the band.
// When nothing reaches it, the nearest level is kept and its figures say how far it lies.
// The stars (unless the recipe gives them) are set from the scores of the careful player's
// won attempts: one star for every one of them, two for the better half, three for the best
// sixth.
Tuned Tune(const Recipe& recipe, std::uint64_t seed, const engine::Resources& resources, const TuneOptions& options);

}  // namespace Gemwick::LevelGen
