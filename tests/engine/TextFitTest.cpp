/*
 * Runs FitText over a table of texts and boxes and compares the text, the size and the shortened
 * flag it returns. The made-up font of Measure and Height keeps the sums simple enough to do by
 * hand. Each result is then split into lines and measured again, so a wrong expectation in the
 * table cannot hide a line that leaves its box.
 */
#include <gtest/gtest.h>

#include "engine/TextFit.h"

namespace engine {
namespace {

// A font whose every character (a UTF-8 sequence) is half the size wide, with lines the size
// apart.
float Measure(std::string_view line, int pixels) {
    float characters = 0;
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters * static_cast<float>(pixels) * 0.5f;
}
float Height(int pixels) { return static_cast<float>(pixels); }

struct Case {
    const char* name;
    const char* text;
    float width;
    float height;
    int pixels;
    bool keepEnd;
    FittedText expected;
};

TEST(TextFit, ShrinksToTheLeastSizeThenShortensAndNeverLeavesTheBox) {
    const Case cases[] = {
        {"fits as asked", "Play", 200, 50, 40, false, {"Play", 40, false}},
        {"wraps between words", "Watch a video", 200, 100, 40, false, {"Watch a\nvideo", 40, false}},
        {"smaller until one line fits", "Double coins", 150, 30, 40, false, {"Double coins", 23, false}},
        {"smaller until the lines fit", "Terms of Use", 100, 50, 30, false, {"Terms of\nUse", 24, false}},
        {"two lines at 15 pixels", "Double coins with a video", 100, 30, 40, false,
         {"Double coins\nwith a video", 15, false}},
        {"at the least size, the end left out", "Double coins with a video", 100, 20, 40, false,
         {"Double coins\u2026", 14, true}},
        {"a word too wide is cut", "Unlimited", 50, 20, 20, false, {"Unlimi\u2026", 14, true}},
        {"the first lines kept", "one two three four five six", 60, 30, 20, false, {"one two\nthree\u2026", 14, true}},
        {"a field keeps what was typed last", "one two three four five six", 60, 30, 20, true,
         {"\u2026four\nfive six", 14, true}},
        {"a line break always breaks", "a\nb", 200, 100, 20, false, {"a\nb", 20, false}},
        {"characters, not bytes", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 35, 20, 14, false,
         {"\u00e9\u00e9\u00e9\u00e9\u2026", 14, true}},
    };
    for (const Case& c : cases) {
        // 14 is the least size; below it the text is cut instead of shrunk further.
        const FittedText fitted = FitText(c.text, c.width, c.height, c.pixels, 14, Measure, Height, c.keepEnd);
        EXPECT_EQ(fitted.text, c.expected.text) << c.name;
        EXPECT_EQ(fitted.pixels, c.expected.pixels) << c.name;
        EXPECT_EQ(fitted.shortened, c.expected.shortened) << c.name;
        // Whatever it took, every line stands inside the box.
        std::string_view rest = fitted.text;
        int lines = 0;
        while (true) {
            const std::size_t end = rest.find('\n');
            // On the last line end is npos, and substr then takes all that is left.
            EXPECT_LE(Measure(rest.substr(0, end), fitted.pixels), c.width) << c.name;
            ++lines;
            if (end == std::string_view::npos) break;
            rest = rest.substr(end + 1);
        }
        EXPECT_LE(static_cast<float>(lines) * Height(fitted.pixels), c.height) << c.name;
    }
}

}  // namespace
}  // namespace engine
