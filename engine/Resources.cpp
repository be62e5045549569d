#include "engine/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Resources::DefaultRoot() {
    if (const char* dir = std::getenv("GEMWICK_RESOURCES"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return GEMWICK_RESOURCES_DIR;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    if (auto it = added_.find(name); it != added_.end()) {
        return it->second;
    }
    return ReadTextFile(root_ / std::filesystem::path(std::string(name) + ".json"));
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
