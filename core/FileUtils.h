#pragma once

#include "engine/JsonError.h"
#include "engine/Resources.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Gemwick::Core {

// A data file of the application that does not read into its record. The message names the
// resource and the key: `Levels/7: tiles[3].type: unknown CandyType "Pink"`.
class DataError : public std::runtime_error {
public:
    DataError(std::string resource, const engine::JsonError& error);

    const std::string& resource() const { return resource_; }
    // The JSON path of the offending value inside the resource; empty for the whole document.
    const std::string& path() const { return path_; }

private:
    std::string resource_;
    std::string path_;
};

// Reads the JSON resource at `path` ("Levels/7", "game_configuration") into a T. None when
// there is no such resource; DataError when its text does not read into a T.
//
// T is read by a function `void ReadJson(std::string_view text, T&)` found next to T (see
// records/Level.h), so this header needs no JSON library.
template <class T>
std::optional<T> LoadJsonFile(const engine::Resources& resources, std::string_view path) {
    std::optional<std::string> text = resources.LoadText(path);
    if (!text) {
        return std::nullopt;
    }
    T value{};
    try {
        ReadJson(std::string_view(*text), value);
    } catch (const engine::JsonError& error) {
        throw DataError(std::string(path), error);
    }
    return value;
}

// The same operation under the class name the rest of the game knows it by.
struct FileUtils {
    template <class T>
    static std::optional<T> LoadJsonFile(const engine::Resources& resources, std::string_view path) {
        return Core::LoadJsonFile<T>(resources, path);
    }
};

}  // namespace Gemwick::Core
