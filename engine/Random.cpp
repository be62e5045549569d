/*
 * Builds generator states by restoring a saved one, hashing out a child's seed or expanding a
 * seed.
 */
#include "engine/Random.h"

namespace engine {

Random Random::FromState(const State& state) {
    Random random;
    if (state != State{}) {
        random.state_ = state;
    }
    return random;
}

Random Random::Split(uint64_t stream) const {
    uint64_t seed = stream;
    for (const uint64_t word : state_) {
        // Each output feeds the next round, so the order of the words matters.
        uint64_t mixed = seed ^ word;
        seed = SplitMix64Next(mixed);
    }
    return Random(seed);
}

void Random::Seed(uint64_t seed) {
    for (uint64_t& word : state_) {
        word = SplitMix64Next(seed);
    }
}

}  // namespace engine
