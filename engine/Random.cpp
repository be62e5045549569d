#include "engine/Random.h"

namespace engine {

Random Random::FromState(const State& state) {
    Random random;
    if (state != State{}) {
        random.state_ = state;
    }
    return random;
}

void Random::Seed(uint64_t seed) {
    for (uint64_t& word : state_) {
        word = SplitMix64Next(seed);
    }
}

}  // namespace engine
