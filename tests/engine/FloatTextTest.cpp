/*
 * Checks number-to-text and text-to-number conversion from both directions. Fixed tables pin exact
 * spellings and which inputs are refused, while a sweep compares the portable writer with
 * std::to_chars, which serves as the reference. ShortestText and PortableShortestText must agree
 * on the same table, so a change to one that alters its spelling shows up at once.
 */
#include "engine/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

template <class F>
std::string Standard(F value) {
    // 64 characters hold the shortest form of any float or double. to_chars writes no terminator,
    // so the end of the text comes from written.ptr.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

TEST(FloatText, WritesTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // The shorter of plain and exponent form wins, and plain wins a tie: 100000 has six characters
    // against five for 1e+05, while 0.001 and 1e-03 both have five.
    const Case cases[] = {
        {0.99f, "0.99"},     {0.1f, "0.1"},         {100.0f, "100"},     {100000.0f, "1e+05"},
        {123456.0f, "123456"}, {1e30f, "1e+30"},   {1.5e-7f, "1.5e-07"}, {0.001f, "0.001"}, {0.0001f, "1e-04"}, {9.096233e10f, "90962329600"},
        {-2.5f, "-2.5"},     {-0.0f, "-0"},         {0.0f, "0"},         {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ShortestText(c.value), c.text) << c.text;
        EXPECT_EQ(engine::detail::PortableShortestText(c.value, true), c.text) << c.text;
    }
    EXPECT_EQ(engine::ShortestText(0.1), "0.1");
    EXPECT_EQ(engine::detail::PortableShortestText(0.1 + 0.2, false), "0.30000000000000004");
    EXPECT_EQ(engine::GeneralText(std::numeric_limits<float>::max(), 6), "3.40282e+38");
}

// The portable routine writes what the standard library writes, for every kind of value: random
// bit patterns cover every exponent, the powers of two the uneven rounding steps beside them.
TEST(FloatText, ThePortableRoutineWritesWhatTheStandardLibraryWrites) {
    // The fixed seed draws the same values in each run, so a failure can be repeated.
    std::mt19937_64 draws(5);
    for (int i = 0; i < 50'000; ++i) {
        const auto bits32 = static_cast<std::uint32_t>(draws());
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isnan(f)) continue;
        ASSERT_EQ(engine::detail::PortableShortestText(f, true), Standard(f)) << bits32;
        const std::uint64_t bits64 = draws();
        double d;
        std::memcpy(&d, &bits64, sizeof d);
        if (std::isnan(d)) continue;
        ASSERT_EQ(engine::detail::PortableShortestText(d, false), Standard(d)) << bits64;
    }
    // The range runs from the smallest subnormal float to the largest power of two. At -149 the
    // neighbour below is zero itself.
    for (int power = -149; power <= 127; ++power) {
        const float f = std::ldexp(1.0f, power);
        ASSERT_EQ(engine::detail::PortableShortestText(f, true), Standard(f)) << power;
        const float below = std::nextafter(f, 0.0f);
        ASSERT_EQ(engine::detail::PortableShortestText(below, true), Standard(below)) << power;
    }
    for (int power = -1074; power <= 1023; ++power) {
        const double d = std::ldexp(1.0, power);
        ASSERT_EQ(engine::detail::PortableShortestText(d, false), Standard(d)) << power;
    }
}

TEST(FloatText, ReadsOnlyAWholeNumber) {
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"0.99", true, 0.99}, {"-2.5", true, -2.5}, {"1e+30", true, 1e30}, {".5", true, 0.5},
        {"", false, 0},       {"+1", false, 0},     {" 1", false, 0},      {"1 ", false, 0},
        {"0x10", false, 0},   {"1.5x", false, 0},   {"-", false, 0},       {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // The 7 is a marker: a refused text, 1e999 with its overflow included, must leave the
        // output as it was.
        double out = 7;
        EXPECT_EQ(engine::ReadFloat(c.text, out), c.read) << c.text;
        EXPECT_EQ(out, c.read ? c.value : 7) << c.text;
        float single = 7;
        EXPECT_EQ(engine::ReadFloat(c.text, single), c.read) << c.text;
    }
}

}  // namespace
