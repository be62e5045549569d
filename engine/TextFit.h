#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// How wide one line of text is at a font size, in pixels.
using MeasureLine = std::function<float(std::string_view line, int pixels)>;
// How far apart the lines of text are at a font size, in pixels.
using LineHeight = std::function<float(int pixels)>;

// A text laid into a box: its lines (broken with '\n') and the font size it is drawn at.
struct FittedText {
    std::string text;
    int pixels = 0;
    // Lines were left out: the text ends (or with `keepEnd` starts) with "…".
    bool shortened = false;
};

// Lays `text` into a box of `width` x `height` pixels. Its words are broken into lines no wider
// than the box (a '\n' always breaks); the text is drawn at `pixels`, or at the largest smaller
// size down to `least` at which all its lines stand inside the box. At `least` a text that still
// does not fit is shortened, never drawn past the box: it keeps the lines that fit and ends with
// "…" (a word wider than the box is cut too). With `keepEnd` it keeps its last lines instead,
// and starts with "…", as a field being typed into shows what was typed last. A box too low for
// one line at `least` gets that one line, which its caller draws smaller.
FittedText FitText(std::string_view text, float width, float height, int pixels, int least, const MeasureLine& measure,
                   const LineHeight& lineHeight, bool keepEnd = false);

}  // namespace engine
