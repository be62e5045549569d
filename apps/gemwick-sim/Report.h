#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "playtest/LevelFigures.h"
#include "engine/Resources.h"

namespace Gemwick::Playtest {

// The skills the report plays each level at: a careless, an average and a careful player.
inline constexpr std::array<double, 3> kReportSkills = {0.3, 0.6, 1.0};

// One level of the difficulty report.
struct ReportLevel {
    int level = 0;
    // Per skill of kReportSkills; the last (careful) gives the moves, stars, stuck and boosters.
    std::vector<LevelFigures> figures;
    // The careful pass rate the level's recipe aims at, when it has a recipe.
    std::optional<std::array<double, 2>> band;
    // The board, a letter a cell, row by row (see BoardLetters).
    std::vector<std::string> board;
};

// The level's board as letters: ' ' hole, '.' random candy, '_' empty cell, 'B' 'G' 'O' 'P' 'R'
// 'Y' a candy of that colour, '*' a special candy, 'M' marshmallow, 'C' chocolate, 'U'
// unbreakable, 'c' cherry, 'w' watermelon; a layer turns the cell's letter into 'i' (ice), 'h'
// (honey) or 's' (syrup) where the cell holds a plain or random candy.
std::vector<std::string> BoardLetters(const engine::Resources& resources, int level);

ReportLevel MakeReportLevel(const engine::Resources& resources, const std::filesystem::path& recipes, int level,
                            std::vector<LevelFigures> figures);

struct ReportSettings {
    std::uint64_t seed = 1;
    int attempts = 0;
    bool tapBoosters = true;
    int boosters = 0;
};

// The self-contained page: Chart.js copied in from Debian's libjs-chart.js, so it opens with no
// network. Throws std::runtime_error when Chart.js is not installed.
std::string DifficultyReport(const std::vector<ReportLevel>& levels, const ReportSettings& settings);

}  // namespace Gemwick::Playtest
