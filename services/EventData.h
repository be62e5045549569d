#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tandry {

// Where coins came from; every gain is tagged with one.
enum class CoinSource : std::int32_t {
    Internal = 0,
    RewardedAd_Map = 1,
    RewardedAd_Shop = 2,
    Store = 3,
    Popup = 4,
    Rewarded_Facebook_Share = 5,
    RewardedAd_Daily = 6,
    RewardedAd_Spin = 7,
    RVBuyCoinsPopup = 8,
    TreasureChest = 9,
    WinpopupCoins = 10,
};

// What coins were spent on.
enum class CoinTarget : std::int32_t {
    Booster = 0,
    Lives = 1,
    Moves = 2,
    Time = 3,
};

// The member name, as analytics reports it; "" for a value outside the enumeration.
std::string_view EnumName(CoinSource value) noexcept;
std::string_view EnumName(CoinTarget value) noexcept;

// A snapshot of the level being played. Raisers fill it positionally, so the field order is
// fixed; a field a raiser does not fill stays 0.
struct EventData_Level {
    std::int32_t levelID = 0;
    std::int32_t totalSecondsPlayed = 0;
    std::int32_t stepsTaken = 0;
    std::int32_t boosterStartedWith = 0;
    std::int32_t boosterObtainedFromMerge = 0;
    std::int32_t score = 0;
    std::int32_t coins = 0;
    float goalsProgress = 0.0f;
    std::int32_t levelRetries = 0;
    std::int32_t stars = 0;
    std::int32_t lives = 0;
    std::int32_t initialMoves = 0;

    bool operator==(const EventData_Level&) const = default;
};

// One change of the coin balance, raised before the balance changes.
struct EventData_Coins {
    std::int32_t coinsBefore = 0;
    std::int32_t coinsSpent = 0;
    std::int32_t coinsObtained = 0;
    CoinSource coinSource = CoinSource::Internal;
    CoinTarget coinTarget = CoinTarget::Booster;

    bool operator==(const EventData_Coins&) const = default;
};

// A press of an in-level booster purchase button.
struct EventData_BoosterButtons {
    std::int32_t boosterId = 0;
    std::int32_t levelID = 0;
    std::int32_t totalCoins = 0;

    bool operator==(const EventData_BoosterButtons&) const = default;
};

// An in-app purchase step. The texts are absent rather than empty when there is nothing to
// say: no coin store open, a product missing from the catalogue, no failure.
struct Event_IAP {
    std::optional<std::string> source{};
    std::optional<std::string> id{};
    float price = 0.0f;
    EventData_Level levelData{};
    std::optional<std::string> error{};

    bool operator==(const Event_IAP&) const = default;
};

// The text carried in Event_IAP::error for the store's failure reason 0 to 7; any other
// reason reads "Unknown error.".
std::string_view IapFailureText(std::int32_t reason) noexcept;

// One level-exit request, shared between the raiser and the flow manager that carries it
// out. The raisers fill only levelData.levelID. Either action may be empty.
struct GameFlowTask {
    EventData_Level levelData{};
    std::function<void()> actionBefore{};
    std::function<void()> actionAfter{};
};

}  // namespace Tandry
