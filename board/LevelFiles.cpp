/*
 * Caches parsed levels and the configuration behind one mutex, and adds outside level files to the
 * resources. LoadLevel is a wrapper around LoadLevelInto, which parses a path at its first request
 * and copies from the cache afterwards. AddLevelFile stands apart from the cache and checks a file
 * before it registers the text.
 */
#include "board/LevelFiles.h"

#include <stdexcept>
#include <vector>

#include "core/FileUtils.h"
#include "records/LevelCheck.h"

namespace Gemwick::Game::Common {

std::optional<Level> LevelFiles::LoadLevel(std::string_view path) const {
    std::optional<Level> copy(std::in_place);
    if (!LoadLevelInto(path, *copy)) {
        copy.reset();
    }
    return copy;
}

bool LevelFiles::LoadLevelInto(std::string_view path, Level& level) const {
    const std::lock_guard lock(mutex_);
    auto found = levels_.find(path);
    if (found == levels_.end()) {
        // A missing file is cached as an empty entry and not looked up again. If parsing throws,
        // nothing is inserted, so the next call parses again.
        found = levels_.emplace(std::string(path), Core::LoadJsonFile<Level>(resources_, path)).first;
    }
    if (!found->second) {
        return false;
    }
    level = *found->second;
    // Only the chocolate goal holds a flag that play sets; nothing changes the others, which are
    // shared like the cells.
    for (auto& goal : level.goals) {
        if (goal != nullptr && goal->kind() == GoalKind::DestroyAllChocolate) {
            // Without the clone, a chocolate goal completed on one board would count as completed
            // in the cache and in later copies.
            goal = goal->Clone();
        }
    }
    return true;
}

std::optional<GameConfiguration> LevelFiles::LoadConfiguration() const {
    const std::lock_guard lock(mutex_);
    // The outer optional tells whether reading was tried, the inner one whether the file existed.
    if (!configuration_) {
        configuration_ = Core::LoadJsonFile<GameConfiguration>(resources_, "game_configuration");
    }
    return *configuration_;
}

int AddLevelFile(engine::Resources& resources, const std::filesystem::path& file) {
    std::optional<std::string> text = engine::ReadTextFile(file);
    if (!text) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    // Read under the file's own name, so that an error names the file and the field.
    engine::Resources alone(resources.root());
    alone.Add(file.string(), *text);
    const std::optional<Level> level = Core::LoadJsonFile<Level>(alone, file.string());
    if (level) {
        const std::vector<std::string> faults = LevelFaults(*level);
        if (!faults.empty()) throw std::runtime_error(file.string() + ": " + faults.front());
    }
    // An id of 12 gives "Levels/12"; an id of 0 or below gives "Levels/1".
    const int number = level && level->id > 0 ? level->id : 1;
    resources.Add("Levels/" + std::to_string(number), std::move(*text));
    return number;
}

}  // namespace Gemwick::Game::Common
