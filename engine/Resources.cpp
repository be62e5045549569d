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
    // An installed program reads the resources installed beside it, found from its own path,
    // so that a package, a DESTDIR staging root or a moved prefix all work; a program run from
    // its build folder has none there and reads the source tree's folder in place.
    static const std::filesystem::path found = [] {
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
