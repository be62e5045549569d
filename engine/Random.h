#pragma once

#include <array>
#include <cstdint>

namespace engine {

// One step of splitmix64: advances the state and returns its next output. Used to spread a
// seed over the generator's state; handy wherever a seed must be derived from another.
inline uint64_t SplitMix64Next(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The seedable generator behind every uniform draw of the game: xoshiro256** seeded
// through splitmix64. Every mapping from raw bits to a range is our own, so a seed gives
// the same draws on every platform and standard library. Copying a Random copies its
// position in the sequence.
class Random {
public:
    using State = std::array<uint64_t, 4>;

    explicit Random(uint64_t seed = 0) { Seed(seed); }

    // A generator resumed from a state taken with state(). The all-zero state, which
    // xoshiro cannot leave, is replaced by the state of seed 0.
    static Random FromState(const State& state);

    // Restarts the sequence: the same seed replays the same draws.
    void Seed(uint64_t seed);

    // A generator of its own for one part of the program, seeded from this one's place in its
    // sequence and the part's `stream` number. This one does not move, so the part's draws,
    // however many, never shift anyone else's.
    Random Split(uint64_t stream) const;

    uint64_t NextUInt64() {
        const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = RotateLeft(state_[3], 45);
        return result;
    }

    // The upper half of the next 64-bit output.
    uint32_t NextUInt32() { return static_cast<uint32_t>(NextUInt64() >> 32); }

    // An integer drawn uniformly from [minInclusive, maxExclusive); minInclusive when the
    // range is empty. Lemire's multiply-and-reject keeps it free of bias.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) {
            return minInclusive;
        }
        const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(minInclusive);
        uint64_t product = static_cast<uint64_t>(NextUInt32()) * span;
        if (static_cast<uint32_t>(product) < span) {
            // 2^32 mod span: the low products below it would make some results more likely.
            const uint32_t threshold = (0u - span) % span;
            while (static_cast<uint32_t>(product) < threshold) {
                product = static_cast<uint64_t>(NextUInt32()) * span;
            }
        }
        return static_cast<int>(static_cast<uint32_t>(minInclusive) + static_cast<uint32_t>(product >> 32));
    }

    // A float drawn uniformly from [0, 1) on a grid of 2^-24, from the top 24 bits.
    float Value() { return static_cast<float>(NextUInt64() >> 40) * 0x1.0p-24f; }

    // True with the given chance in percent: never at 0 or below, always at 100 or above.
    bool Chance(int percent) { return Range(0, 100) < percent; }

    const State& state() const { return state_; }

private:
    static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    State state_{};
};

}  // namespace engine
