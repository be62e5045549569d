/*
 * Turns the words of a command line into checked values, and the file an option names into its
 * text. A caller takes an option's word with OptionValue, then passes it to the reader for its
 * type, which either returns a value in range or throws an OptionError quoting the word.
 * ShippedLevels supplies the list that LevelOption checks against. Nothing is kept between calls.
 */
#include "apps/common/CommandLine.h"

#include "engine/Resources.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/Version.h"

namespace Gemwick::App {

namespace {

// Takes the text only if from_chars consumes it to the end, so "12x", " 12" and "+12" give
// nothing, as does a number too big for long long. "-5" is read.
std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "1 to 12" for a run without gaps, else the list: "1, 2, 5".
std::string Describe(const std::vector<int>& levels) {
    if (levels.empty()) {
        return "none";
    }
    // Relies on ascending numbers without repeats: 1, 2, 5 gives 5 - 1 + 1 = 5, not the size 3, so
    // it is listed in full.
    if (levels.back() - levels.front() + 1 == static_cast<int>(levels.size())) {
        return levels.size() == 1 ? std::to_string(levels.front())
                                  : std::to_string(levels.front()) + " to " + std::to_string(levels.back());
    }
    std::string text;
    for (const int level : levels) {
        text += (text.empty() ? "" : ", ") + std::to_string(level);
    }
    return text;
}

}  // namespace

std::string_view OptionValue(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        throw OptionError(std::string(argv[i]) + " wants a value");
    }
    // Moving the caller's index keeps its loop from reading the value as the next option.
    return argv[++i];
}

long long WholeNumberOption(std::string_view option, std::string_view text, long long least, long long most) {
    const std::optional<long long> value = WholeNumber(text);
    if (!value || *value < least || *value > most) {
        throw OptionError(std::string(option) + " wants a whole number from " + std::to_string(least) + " to " +
                          std::to_string(most) + ", found " + Quoted(text));
    }
    return *value;
}

// Parses on its own because seeds above the long long maximum would fail in WholeNumber. The
// unsigned type also refuses "-1".
std::uint64_t SeedOption(std::string_view option, std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw OptionError(std::string(option) + " wants a whole number from 0 to " +
                          std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", found " + Quoted(text));
    }
    return value;
}

// The path must not end in a separator, or filename() is empty. No value from NumberedNames
// becomes an empty list, which LevelOption reports as "none".
std::vector<int> ShippedLevels(const std::filesystem::path& levelsFolder) {
    return engine::Resources(levelsFolder.parent_path()).NumberedNames(levelsFolder.filename().string()).value_or(std::vector<int>{});
}

int LevelOption(std::string_view option, std::string_view text, const std::vector<int>& levels) {
    const std::optional<long long> number = WholeNumber(text);
    // The search needs `levels` sorted ascending. It compares the wide number, so the cast to int
    // below happens only for a value known to be in the list.
    if (!number || !std::binary_search(levels.begin(), levels.end(), *number)) {
        throw OptionError(std::string(option) + " wants one of the levels " + Describe(levels) + ", found " +
                          Quoted(text));
    }
    return static_cast<int>(*number);
}

void PrintVersion(std::string_view program) {
    std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(engine::kVersion.size()),
                engine::kVersion.data());
}

std::string ReadOptionFile(std::string_view option, std::string_view wants, const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw std::runtime_error(std::string(option) + " wants " + std::string(wants) + ", and " + path.string() +
                                 (std::filesystem::exists(path, error) ? " is not a file" : " does not exist"));
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on `text`, not on `in`, so it is returned as an empty
    // string.
    if (!in) {
        throw std::runtime_error(std::string(option) + ": cannot read " + path.string());
    }
    return text.str();
}

}  // namespace Gemwick::App
