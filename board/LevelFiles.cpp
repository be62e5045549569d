#include "board/LevelFiles.h"

#include "core/FileUtils.h"

namespace Gemwick::Game::Common {

std::optional<Level> LevelFiles::LoadLevel(std::string_view path) const {
    const std::lock_guard lock(mutex_);
    auto found = levels_.find(path);
    if (found == levels_.end()) {
        found = levels_.emplace(std::string(path), Core::LoadJsonFile<Level>(resources_, path)).first;
    }
    std::optional<Level> copy = found->second;
    if (copy) {
        for (auto& goal : copy->goals) {
            if (goal != nullptr) {
                goal = goal->Clone();
            }
        }
    }
    return copy;
}

std::optional<GameConfiguration> LevelFiles::LoadConfiguration() const {
    const std::lock_guard lock(mutex_);
    if (!configuration_) {
        configuration_ = Core::LoadJsonFile<GameConfiguration>(resources_, "game_configuration");
    }
    return *configuration_;
}

}  // namespace Gemwick::Game::Common
