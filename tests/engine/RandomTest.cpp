/*
 * Holds the random generator to exact, repeatable output and to the bounds of its mappings. A seed
 * is expanded into a state, each draw advances that state, and Range, Value and Chance map the raw
 * draws to what callers want. Most checks compare pinned numbers or two generators that should
 * agree; the statistical ones use fixed seeds, so they give the same result on each run.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Published first outputs of splitmix64 seeded with 0 and of xoshiro256** from the state
// {1, 2, 3, 4}: they pin both halves of the generator to their reference algorithms.
TEST(Random, MatchesTheReferenceAlgorithms) {
    // SplitMix64Next takes the seed by reference and advances it, so the three calls give
    // successive outputs.
    uint64_t seed = 0;
    EXPECT_EQ(engine::SplitMix64Next(seed), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(engine::SplitMix64Next(seed), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(engine::SplitMix64Next(seed), 0x06c45d188009454fULL);

    auto random = engine::Random::FromState({1, 2, 3, 4});
    // The output is rotl(s1 * 5, 7) * 9: with s1 = 2 that is 10, then 1280, then 11520. The step
    // after it turns s1 into 2 ^ (3 ^ 1) = 0, hence the 0 on the next draw.
    EXPECT_EQ(random.NextUInt64(), 11520u);
    EXPECT_EQ(random.NextUInt64(), 0u);
    EXPECT_EQ(random.NextUInt64(), 1509978240u);
    EXPECT_EQ(random.NextUInt64(), 1215971899390074240u);
}

// Any change to seeding or to a mapping changes every replayed session, so the first draws
// of seed 7 are pinned.
TEST(Random, SeedSevenGivesTheSameDrawsEverywhere) {
    engine::Random random(7);
    EXPECT_EQ(random.NextUInt64(), 0xb358faf74ef9765aULL);
    EXPECT_EQ(random.NextUInt64(), 0x475c3d964f482cd2ULL);
    EXPECT_EQ(random.NextUInt64(), 0xd6f1d349952c7996ULL);
    EXPECT_EQ(random.NextUInt64(), 0xfb2938731e807240ULL);

    random.Seed(7);
    // The 32-bit draw is the upper half of the first 64-bit draw above, not the lower.
    EXPECT_EQ(random.NextUInt32(), 0xb358faf7u);

    random.Seed(7);
    // These fit scaling the high bits: the first draw is about 0.70 of the full 64-bit range,
    // times 6 is 4.2, giving 4; the second is about 0.279, times 6 is 1.67, giving 1.
    const std::vector<int> expected = {4, 1, 5, 5, 5, 5, 0, 0, 2, 0, 3, 4};
    std::vector<int> draws;
    for (size_t i = 0; i < expected.size(); ++i) {
        draws.push_back(random.Range(0, 6));
    }
    EXPECT_EQ(draws, expected);

    random.Seed(7);
    // The top 24 bits divided by 2^24. A float holds 24 significant bits, so the result is exact
    // and cannot round up to 1.
    EXPECT_EQ(random.Value(), 0xb358faU * 0x1.0p-24f);
}

TEST(Random, ReseedingAndCopyingReplayTheSequence) {
    engine::Random random(12345);
    std::vector<uint64_t> first;
    for (int i = 0; i < 8; ++i) {
        first.push_back(random.NextUInt64());
    }

    random.Seed(12345);
    // Copied before the first draw, so the copy and the generator rebuilt from state() must both
    // replay the whole sequence, each on its own.
    engine::Random copy = random;
    auto resumed = engine::Random::FromState(random.state());
    for (uint64_t value : first) {
        EXPECT_EQ(random.NextUInt64(), value);
        EXPECT_EQ(copy.NextUInt64(), value);
        EXPECT_EQ(resumed.NextUInt64(), value);
    }

    EXPECT_NE(engine::Random(1).NextUInt64(), engine::Random(2).NextUInt64());
    // From an all-zero state xoshiro256** would return 0 forever, so FromState must fall back to
    // the generator of seed 0.
    EXPECT_EQ(engine::Random::FromState({}).NextUInt64(), engine::Random(0).NextUInt64());
}

TEST(Random, ASplitStreamIsReproducibleAndLeavesItsParentAlone) {
    // Split works on a const parent: it derives a stream from the parent's state without advancing
    // it, so the order of splits does not matter.
    const engine::Random parent(99);
    engine::Random a = parent.Split(1);
    engine::Random again = parent.Split(1);
    engine::Random other = parent.Split(2);
    for (int i = 0; i < 100; ++i) {
        a.NextUInt64();
    }
    EXPECT_EQ(parent.state(), engine::Random(99).state());
    EXPECT_NE(again.NextUInt64(), other.NextUInt64());
    EXPECT_NE(parent.Split(1).NextUInt64(), engine::Random(99).NextUInt64());
    // The same parent and stream give the same draws.
    engine::Random replay = engine::Random(99).Split(1);
    engine::Random first = parent.Split(1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(replay.NextUInt64(), first.NextUInt64());
    }
}

TEST(Random, RangeStaysWithinItsBounds) {
    struct Case {
        int min;
        int max;
    };
    // The maximum is exclusive. The full int span has a width of 4294967295, which does not fit an
    // int, so the width has to be computed in a wider or unsigned type.
    const Case cases[] = {
        {0, 6},  {1, 11}, {-10, -3}, {-5, 5}, {42, 43}, {-7, -6},
        {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 2, INT_MAX},
    };
    engine::Random random(99);
    for (const Case& c : cases) {
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Widened first because the subtraction would overflow for the full span. Only narrow
        // ranges are checked for both ends; 5000 draws over at most 10 values reach them, while a
        // wide range would hardly ever hit its ends.
        if (static_cast<int64_t>(c.max) - c.min <= 10) {
            EXPECT_EQ(lowest, c.min) << c.min << ".." << c.max;
            EXPECT_EQ(highest, c.max - 1) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, EmptyRangeGivesItsMinimumWithoutDrawing) {
    engine::Random random(3);
    const engine::Random before = random;
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, -2), 5);
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
    // Equal or reversed bounds must not use up a draw, or later values in a replayed session would
    // shift.
    EXPECT_EQ(random.state(), before.state());
}

TEST(Random, RangeOfSixIsRoughlyUniform) {
    engine::Random random(2024);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        ++counts[static_cast<size_t>(random.Range(0, 6))];
    }
    // Each count should be near 60000 / 6 = 10000. The standard deviation is about 91, so a margin
    // of 500 leaves ample room for chance.
    for (int count : counts) {
        EXPECT_GE(count, 9500);
        EXPECT_LE(count, 10500);
    }
}

TEST(Random, ValueAndChanceStayInTheirBounds) {
    engine::Random random(5);
    float lowest = 1.0f;
    float highest = 0.0f;
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        EXPECT_FALSE(random.Chance(0));
        EXPECT_TRUE(random.Chance(100));
        hits += random.Chance(25) ? 1 : 0;
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    // A quarter of 20000 is 5000, with a standard deviation of about 61.
    EXPECT_NEAR(hits, 5000, 300);
}

}  // namespace
