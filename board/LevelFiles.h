#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "records/GameConfiguration.h"
#include "records/Level.h"

namespace Gemwick::Game::Common {

// The level files and the game configuration, each read once and handed out as fresh copies,
// for a program that builds the same boards many times (the simulator, the benchmarks). A copy
// plays exactly as a file read again would: the cell descriptors are shared (nothing changes
// them), and so are the goals but for the chocolate goal, which is cloned (play sets its flag).
// Safe to share between threads.
class LevelFiles {
public:
    explicit LevelFiles(engine::Resources resources) : resources_(std::move(resources)) {}
    LevelFiles(const LevelFiles&) = delete;
    LevelFiles& operator=(const LevelFiles&) = delete;

    // A copy of the level at `path` ("Levels/3"), or none when there is no such file. Throws
    // Core::DataError for a file that does not read as a level, as the board's own reading does.
    std::optional<Level> LoadLevel(std::string_view path) const;
    // The same copy made into `level`, whose storage it reuses; false when there is no such file.
    bool LoadLevelInto(std::string_view path, Level& level) const;
    // A copy of "game_configuration", or none when it is missing.
    std::optional<GameConfiguration> LoadConfiguration() const;

private:
    engine::Resources resources_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::optional<Level>, std::less<>> levels_;
    mutable std::optional<std::optional<GameConfiguration>> configuration_;
};

// Reads a level file from outside the shipped levels and serves it as "Levels/N" of `resources`,
// N being the file's "id" (1 when it has none), which it returns. Throws std::runtime_error that
// names the file, and for a level that does not read, the field and what is wrong with it; a
// level that reads but cannot be played fairly (LevelFaults) is refused with its first fault.
int AddLevelFile(engine::Resources& resources, const std::filesystem::path& file);

}  // namespace Gemwick::Game::Common
