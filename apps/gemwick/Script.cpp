/*
 * Turns the text of an input script into a list of timed events and checks them. ParseScript goes
 * line by line: it cuts the comment, splits the rest into words, reads the time and the kind, then
 * reads the arguments that kind takes. The first mistake throws with the script's name and the
 * line number, so a caller gets either the whole list or none of it. CheckScriptCells is a
 * separate pass, because the size of the board is not known while parsing.
 */
#include "apps/gemwick/Script.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/core.h>

#include "apps/common/CommandLine.h"
#include "engine/FloatText.h"

namespace Gemwick::App {

namespace {

// Splits at runs of blanks, so no word is empty. The carriage return counts as a blank, which lets
// files with Windows line ends read the same. The words are views into `line` and hold only as
// long as its text does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // The last word has no blank after it; the search then gives npos, which is cut down to
        // the line's length.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

bool ReadNumber(std::string_view word, float& out) {
    float value = 0;
    // Infinities and NaN are refused here, because a NaN would slip through the comparisons the
    // callers make. `out` is left alone on failure.
    if (!engine::ReadFloat(word, value) || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::vector<ScriptEvent> ParseScript(std::string_view text, const std::string& name) {
    std::vector<ScriptEvent> events;
    int number = 0;
    float last = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++number;
        // The cut is made before the words are split, so a "#" ends the line even inside the words
        // of a text event.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // Throws on every call, so the code after a failed check can rely on what was checked,
        // such as words[1] being there.
        const auto fail = [&](const std::string& what) {
            throw std::runtime_error(name + ":" + std::to_string(number) + ": " + what);
        };
        ScriptEvent event;
        if (!ReadNumber(words[0], event.at) || event.at < 0) {
            fail("expected a time in seconds from 0 on, found \"" + std::string(words[0]) + "\"");
        }
        // Equal times are allowed, and such events keep the order of their lines.
        if (event.at < last) {
            fail("the time " + std::string(words[0]) + " comes before the line above it");
        }
        last = event.at;
        if (words.size() < 2) {
            fail("expected an event after the time");
        }
        const std::string_view kind = words[1];
        using K = ScriptEvent::Kind;
        if (kind == "down") event.kind = K::Down;
        else if (kind == "move") event.kind = K::Move;
        else if (kind == "up") event.kind = K::Up;
        else if (kind == "cell-down") event.kind = K::CellDown;
        else if (kind == "cell-move") event.kind = K::CellMove;
        else if (kind == "cell-up") event.kind = K::CellUp;
        else if (kind == "back") event.kind = K::Back;
        else if (kind == "swap-hint") event.kind = K::SwapHint;
        else if (kind == "button") event.kind = K::Button;
        else if (kind == "text") event.kind = K::Text;
        else if (kind == "snapshot") event.kind = K::Snapshot;
        else fail("unknown event \"" + std::string(kind) + "\"");
        if (event.kind == K::Button) {
            float index = 0;
            if (words.size() < 3) fail("expected a button's name after button");
            // The index is optional: "2 button Play" means index 0 and "2 button Play 1" the next
            // one. The limit of 100 also keeps the conversion to int in range.
            if (words.size() > 3 && (!ReadNumber(words[3], index) || index < 0 || index > 100 || std::trunc(index) != index)) {
                fail("expected which button, a whole number from 0, after the name");
            }
            if (words.size() > 4) fail("unexpected \"" + std::string(words[4]) + "\" after button");
            event.name = std::string(words[2]);
            event.index = static_cast<int>(index);
            events.push_back(event);
            continue;
        }
        if (event.kind == K::Snapshot) {
            if (words.size() < 3) fail("expected a file name after snapshot");
            if (words.size() > 3) fail("unexpected \"" + std::string(words[3]) + "\" after snapshot");
            event.name = std::string(words[2]);
            events.push_back(event);
            continue;
        }
        if (event.kind == K::Text) {
            if (words.size() < 3) fail("expected the words to type after text");
            // The words are joined again with single spaces, so "3 text a    b" types "a b".
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (i > 2) event.name += ' ';
                event.name += words[i];
            }
            events.push_back(event);
            continue;
        }
        const bool needsPoint = event.kind != K::Back && event.kind != K::SwapHint;
        // The count includes the time and the kind: "1 down 10 20" has 4 words, "1 back" has 2. It
        // is also the index of the first word too many, which the message below quotes.
        const std::size_t expected = needsPoint ? 4 : 2;
        if (needsPoint && (words.size() < 4 || !ReadNumber(words[2], event.point.x) ||
                           !ReadNumber(words[3], event.point.y))) {
            fail("expected two numbers after " + std::string(kind));
        }
        // Only cells have to be whole and not negative; a screen point may have a fraction or lie
        // off the screen.
        if (event.OnCell() && (event.point.x < 0 || event.point.y < 0 || std::trunc(event.point.x) != event.point.x ||
                               std::trunc(event.point.y) != event.point.y)) {
            fail("expected a column and a row, whole numbers from 0, after " + std::string(kind));
        }
        if (words.size() > expected) {
            fail("unexpected \"" + std::string(words[expected]) + "\" after " + std::string(kind));
        }
        events.push_back(event);
    }
    return events;
}

std::vector<ScriptEvent> ReadScript(const std::filesystem::path& path) {
    // The path serves as the script's name, so messages read as path, line number and mistake.
    return ParseScript(ReadOptionFile("--script", "a file of events", path), path.string());
}

void CheckScriptCells(const std::vector<ScriptEvent>& events, int width, int height) {
    for (const ScriptEvent& event : events) {
        // Columns run from 0 to width - 1, so a board 8 wide takes 7 and refuses 8. Negative cells
        // need no test here, since ParseScript refuses them.
        if (event.OnCell() && (event.point.x >= static_cast<float>(width) || event.point.y >= static_cast<float>(height))) {
            // The cell may lie far beyond any int, so it is printed as the number it is.
            throw std::runtime_error(fmt::format("--script: the cell ({}, {}) at {} s is outside the {} x {} board",
                                                 event.point.x, event.point.y, event.at, width, height));
        }
    }
}

}  // namespace Gemwick::App
