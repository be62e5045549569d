/*
 * Answers questions about the loaded game configuration: what a tile or element scores, how far
 * the board camera zooms, and which daily prizes apply by default. Tile and element overrides
 * share one list, so each score lookup walks it in order, and the first entry of the right class
 * and type wins.
 */
#include "records/GameConfiguration.h"

#include <algorithm>

namespace Gemwick::Game::Common {

std::string TileScore::ToString() const {
    return std::string(engine::EnumToName(type)) + ": " + std::to_string(score);
}

std::string ElementScore::ToString() const {
    return std::string(engine::EnumToName(type)) + ": " + std::to_string(score);
}

int GameConfiguration::GetTileScore(std::optional<TileScoreType> kind) const {
    if (!kind) {
        return defaultTileScore;
    }
    for (const auto& entry : scoreOverrides) {
        // The cast gives null for an ElementScore entry, and for a null one, so both are skipped.
        if (const auto* tileScore = dynamic_cast<const TileScore*>(entry.get()); tileScore && tileScore->type == *kind) {
            return tileScore->score;
        }
    }
    return defaultTileScore;
}

int GameConfiguration::GetElementScore(ElementType type) const {
    for (const auto& entry : scoreOverrides) {
        if (const auto* elementScore = dynamic_cast<const ElementScore*>(entry.get());
            elementScore && elementScore->type == type) {
            return elementScore->score;
        }
    }
    return defaultTileScore;
}

float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
    constexpr float tallScreenBound = 8.0f;
    constexpr float otherScreenBound = 10.46f;
    constexpr float widest = 20.0f;
    if (screenWidth <= 0 || screenHeight <= 0) {
        return otherScreenBound;
    }
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    const float zoom = ratio * 6.11f;
    const float lowerBound = ratio > 1.6f ? tallScreenBound : otherScreenBound;
    // A 1080 by 1920 screen has ratio 1.78 and gets about 10.86; a 768 by 1024 one works out at
    // 8.15 and is raised to 10.46.
    return std::clamp(zoom, lowerBound, widest);
}

std::vector<DailyBonusItem> GameConfiguration::DefaultDailyBonus() {
    return {
        {DailyBonusType::Coins1, 10, {}}, {DailyBonusType::Coins2, 20, {}}, {DailyBonusType::Coins3, 30, {}},
        {DailyBonusType::Coins3, 40, {}}, {DailyBonusType::Coins4, 50, {}}, {DailyBonusType::Coins5, 100, {}},
        {DailyBonusType::Coins6, 300, {}},
    };
}

}  // namespace Gemwick::Game::Common
