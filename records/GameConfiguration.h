#pragma once

#include "records/Enums.h"

#include "engine/Enum.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Gemwick::Game::Common {

// Points for one kind of tile or element, replacing the default tile score.
class ScoreOverride {
public:
    virtual ~ScoreOverride() = default;

    int score = 0;

    // "{type}: {score}", e.g. "NormalCandy: 60".
    virtual std::string ToString() const = 0;

protected:
    ScoreOverride() = default;
    explicit ScoreOverride(int score) : score(score) {}
    ScoreOverride(const ScoreOverride&) = default;
    ScoreOverride& operator=(const ScoreOverride&) = default;
};

class TileScore final : public ScoreOverride {
public:
    TileScore() = default;
    TileScore(TileScoreType type, int score) : ScoreOverride(score), type(type) {}

    TileScoreType type = TileScoreType::NormalCandy;

    std::string ToString() const override;
};

class ElementScore final : public ScoreOverride {
public:
    ElementScore() = default;
    ElementScore(ElementType type, int score) : ScoreOverride(score), type(type) {}

    ElementType type = ElementType::None;

    std::string ToString() const override;
};

// Zoom and canvas scaling for one screen size; carried, not used by the board.
struct ResolutionOverride {
    std::string name;
    int width = 0;
    int height = 0;
    float zoomLevel = 0.0f;
    float canvasScalingMatch = 0.0f;
};

// The picture of a coin pack in the store.
enum class CoinIcon {
    VerySmall = 0,
    Small = 1,
    MediumSmall = 2,
    MediumLarge = 3,
    Large = 4,
    VeryLarge = 5,
};

// A coin pack of the store.
struct IapItem {
    // The store's product id.
    std::string storeId;
    int numCoins = 0;
    // Percent shown on the badge.
    int discount = 0;
    bool mostPopular = false;
    bool bestValue = false;
    CoinIcon coinIcon = CoinIcon::VerySmall;
    float PriceInDollars = 0.0f;
};

enum class DailyBonusType {
    Coins1 = 0,
    Coins2 = 1,
    Coins3 = 2,
    Coins4 = 3,
    Coins5 = 4,
    Coins6 = 5,
    Lives = 6,
    Lollipop = 7,
    Bomb = 8,
    Switch = 9,
    ColorBomb = 10,
};

struct DailyBonusItem {
    DailyBonusType type = DailyBonusType::Coins1;
    int amount = 0;
    // The name of the picture shown for the prize; empty for the default one of its type.
    std::string sprite;
};

// The game's tuning, the resource "game_configuration". The initial values are those of a
// configuration before the file is read; a key of the file replaces them (a map key replaces
// that entry only).
struct GameConfiguration {
    int maxLives = 0;
    // Seconds to regain one life.
    int timeToNextLife = 0;
    // A failed level costs a life only from this level on.
    int levelToStartCountLives = 0;
    int livesRefillCost = 0;
    int initialCoins = 0;
    int numExtraMoves = 0;
    int extraMovesCost = 0;
    // Seconds.
    int numExtraTime = 0;
    int extraTimeCost = 0;
    // Rewarded videos allowed per day.
    int rewardedVideoCap = 0;
    // Points for a tile or element without an override.
    int defaultTileScore = 0;
    std::vector<std::shared_ptr<const ScoreOverride>> scoreOverrides;
    // Boosters received per purchase in the booster shop, and the coin price of a purchase.
    engine::EnumMap<BoosterType, int> ingameBoosterAmount{1};
    engine::EnumMap<BoosterType, int> ingameBoosterCost{100};
    // Not used for the zoom, which follows the screen (GetZoomLevel).
    float defaultZoomLevel = 0.0f;
    float defaultCanvasScalingMatch = 0.0f;
    std::vector<ResolutionOverride> resolutionOverrides;
    int rewardedAdCoins = 0;
    std::vector<IapItem> iapItems;
    std::vector<DailyBonusItem> dailyBonus = DefaultDailyBonus();
    int spinWheelCost = 0;
    int spinWheelCostIncrement = 0;
    // Coins a win pays for each of its stars.
    int coinsPerStar = 1;
    // A treasure chest every this many levels on the map, paying this many coins.
    int treasureChestInterval = 20;
    int treasureChestCoins = 20;
    // A wheel of fortune may stand beside every this many levels' button.
    int spinWheelInterval = 30;

    // The points of a tile of the given kind: the first override of that kind, else the default.
    // No kind (line bombs, dynamite, drones, tap colour bombs) is the default.
    int GetTileScore(std::optional<TileScoreType> kind) const;
    // The points of an element layer: the first override of that element, else the default.
    int GetElementScore(ElementType type) const;
    // The orthographic size of the board camera for a screen of that size.
    float GetZoomLevel(int screenWidth, int screenHeight) const;

    static std::vector<DailyBonusItem> DefaultDailyBonus();
};

// Reads a configuration file into `config` (keys missing from the file keep the values already
// there). Throws engine::JsonError naming the offending key.
void ReadJson(std::string_view text, GameConfiguration& config);

}  // namespace Gemwick::Game::Common

template <>
struct engine::EnumNames<Gemwick::Game::Common::CoinIcon> {
    using E = Gemwick::Game::Common::CoinIcon;
    static constexpr std::string_view typeName = "CoinIcon";
    static constexpr std::array<std::pair<E, std::string_view>, 6> names{{
        {E::VerySmall, "VerySmall"},
        {E::Small, "Small"},
        {E::MediumSmall, "MediumSmall"},
        {E::MediumLarge, "MediumLarge"},
        {E::Large, "Large"},
        {E::VeryLarge, "VeryLarge"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::DailyBonusType> {
    using E = Gemwick::Game::Common::DailyBonusType;
    static constexpr std::string_view typeName = "DailyBonusType";
    static constexpr std::array<std::pair<E, std::string_view>, 11> names{{
        {E::Coins1, "Coins1"},
        {E::Coins2, "Coins2"},
        {E::Coins3, "Coins3"},
        {E::Coins4, "Coins4"},
        {E::Coins5, "Coins5"},
        {E::Coins6, "Coins6"},
        {E::Lives, "Lives"},
        {E::Lollipop, "Lollipop"},
        {E::Bomb, "Bomb"},
        {E::Switch, "Switch"},
        {E::ColorBomb, "ColorBomb"},
    }};
};
