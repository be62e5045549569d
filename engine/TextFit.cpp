/*
 * Breaks a text into lines for a box, shrinks the font until they fit and, at the smallest size,
 * cuts what still does not. FitText drives the work: at each size it has Lines break the text
 * anew, since widths change with the font, and Fits test the result; the first size that passes is
 * returned unshortened. When none passes, it drops the lines the height cannot hold, and Shorten
 * marks the cut and trims lines that are too wide. All measuring goes through the caller's two
 * functions.
 */
#include "engine/TextFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The text's lines at `pixels`: words joined while the line stays within `width`; a word wider
// than that stands on a line of its own.
std::vector<std::string> Lines(std::string_view text, float width, int pixels, const MeasureLine& measure) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view paragraph = text.substr(0, end);
        std::string line;
        while (!paragraph.empty()) {
            const std::size_t space = paragraph.find(' ');
            const std::string_view word = paragraph.substr(0, space);
            paragraph = space == std::string_view::npos ? std::string_view{} : paragraph.substr(space + 1);
            // Leading, trailing and repeated spaces give empty words; skipping them leaves single
            // spaces between words.
            if (word.empty()) continue;
            // The first word is taken unmeasured, so a word too wide still gets its line; Fits
            // then rejects the size.
            if (line.empty()) {
                line = word;
                continue;
            }
            std::string longer = line + ' ';
            longer += word;
            if (measure(longer, pixels) <= width) {
                line = std::move(longer);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        // Pushed even when empty, so "a\n\nb" keeps its blank line and an empty text gives one
        // empty line.
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) return lines;
        text = text.substr(end + 1);
    }
}

bool Fits(const std::vector<std::string>& lines, float width, float height, int pixels, const MeasureLine& measure,
          const LineHeight& lineHeight) {
    if (static_cast<float>(lines.size()) * lineHeight(pixels) > height) return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return measure(line, pixels) <= width; });
}

// `line` with "…" at its end (or start), whole characters taken off it until both fit `width`.
std::string Shorten(std::string line, float width, int pixels, const MeasureLine& measure, bool atStart) {
    // UTF-8 bytes of the form 10xxxxxx belong to the character before them; cutting between them
    // would leave invalid text.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (!line.empty()) {
        std::string shown = atStart ? std::string(kEllipsis) + line : line + std::string(kEllipsis);
        if (measure(shown, pixels) <= width) return shown;
        if (atStart) {
            std::size_t next = 1;
            while (next < line.size() && continuation(line[next])) ++next;
            line.erase(0, next);
        } else {
            while (line.size() > 1 && continuation(line.back())) line.pop_back();
            line.pop_back();
        }
        // A space left at the cut reads as a gap before the mark.
        if (atStart) {
            while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        } else {
            while (!line.empty() && line.back() == ' ') line.pop_back();
        }
    }
    return std::string(kEllipsis);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

FittedText FitText(std::string_view text, float width, float height, int pixels, int least, const MeasureLine& measure,
                   const LineHeight& lineHeight, bool keepEnd) {
    int size = std::max(pixels, 1);
    while (true) {
        std::vector<std::string> lines = Lines(text, width, size, measure);
        if (Fits(lines, width, height, size, measure, lineHeight)) return {Join(lines), size, false};
        // Tested after the fit, so `least` itself is tried: from 20 down to 12 the sizes are 20,
        // 18, 16, 14, 13, 12.
        if (size <= least) break;
        // About a tenth smaller each step, and at least a pixel.
        size = std::max(least, std::min(size - 1, static_cast<int>(std::lround(static_cast<float>(size) * 0.9f))));
    }
    std::vector<std::string> lines = Lines(text, width, size, measure);
    // Whole lines only: height 50 at line height 20 gives 2. The inner maximum prevents a division
    // by zero, the outer one keeps a line in a box too low.
    const std::size_t room =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(height / std::max(1.0f, lineHeight(size)))));
    const bool dropped = lines.size() > room;
    if (dropped) {
        if (keepEnd) {
            lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(room));
        } else {
            lines.resize(room);
        }
    }
    bool shortened = dropped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line where text was left out carries the mark; so does any line too wide.
        const bool cutHere = dropped && (keepEnd ? i == 0 : i + 1 == lines.size());
        if (cutHere || measure(lines[i], size) > width) {
            // Only the cut line under `keepEnd` loses its start; other lines too wide lose their
            // end.
            lines[i] = Shorten(std::move(lines[i]), width, size, measure, keepEnd && cutHere);
            shortened = true;
        }
    }
    return {Join(lines), size, shortened};
}

}  // namespace engine
