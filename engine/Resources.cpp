/*
 * Finds the resource folder and serves JSON texts from it, with texts added in memory taking
 * precedence over files. LoadText turns a name into a path under the root and reads it whole,
 * while NumberedNames merges the added names with a folder listing into one sorted list. Failures
 * to find or open something come back as an empty optional.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Resources::DefaultRoot() {
    // An empty variable counts as unset. It is read on each call, while the search below runs once
    // and is cached.
    if (const char* dir = std::getenv("GEMWICK_RESOURCES"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    // An installed program reads the resources installed beside it, found from its own path,
    // so that a package, a DESTDIR staging root or a moved prefix all work; a program run from
    // its build folder has none there and reads the source tree's folder in place.
    static const std::filesystem::path found = [] {
        // The error-code overloads do not throw, so a failed lookup falls through to the source
        // tree's folder.
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            std::filesystem::path installed = (program.parent_path() / GEMWICK_INSTALLED_RESOURCES).lexically_normal();
            if (std::filesystem::is_regular_file(installed / "game_configuration.json", error)) {
                return installed;
            }
        }
        return std::filesystem::path(GEMWICK_RESOURCES_DIR);
    }();
    return found;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    if (auto it = added_.find(name); it != added_.end()) {
        return it->second;
    }
    // The suffix is appended as text, so a dot in the name survives: "a.b" reads a.b.json.
    return ReadTextFile(root_ / std::filesystem::path(std::string(name) + ".json"));
}

namespace {

// A name of digits only, from 1 to 1,000,000.
std::optional<int> ResourceNumber(std::string_view name) {
    // Seven digits at most keep the sum below within an int. Leading zeros pass, so "007" gives 7.
    if (name.empty() || name.size() > 7) return std::nullopt;
    int value = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 1'000'000) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> Resources::NumberedNames(std::string_view folder) const {
    std::vector<int> numbers;
    bool listed = false;
    const std::string prefix = std::string(folder) + "/";
    for (const auto& entry : added_) {
        const std::string& name = entry.first;
        if (!name.starts_with(prefix)) continue;
        // Set before the name is parsed, so a folder holding only unnumbered names gives an empty
        // list, not none.
        listed = true;
        if (const auto number = ResourceNumber(std::string_view(name).substr(prefix.size()))) numbers.push_back(*number);
    }
    std::error_code error;
    std::filesystem::directory_iterator entries(root_ / std::filesystem::path(std::string(folder)), error);
    if (!error) {
        listed = true;
        for (const auto& entry : entries) {
            if (entry.path().extension() != ".json") continue;
            if (const auto number = ResourceNumber(entry.path().stem().string())) numbers.push_back(*number);
        }
    }
    if (!listed) return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    // Removes a number found both added and on disk; unique drops only neighbours, hence the sort
    // first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

}  // namespace engine
