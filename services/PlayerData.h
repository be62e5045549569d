#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/Enums.h"
#include "records/GameConfiguration.h"
#include "services/DateTime.h"
#include "services/MapButtonExtra.h"

namespace Tandry {

using Gemwick::Game::Common::BoosterType;
using Gemwick::Game::UI::SpecialButton;

// Everything the game remembers about a player between runs. One record lives in memory for
// the whole run (TandryManager::playerData(world())) and is written whole, as one JSON object, under
// the stored setting "PlayerData" whenever a rule says "save". The accessors that save call
// the handler the owner installs; without one they change the record only.
//
// Lists and maps may be absent (a stored record that lacks their key); the accessors that
// need them create them on first use.
class PlayerData {
public:
    using IntList = std::optional<std::vector<int>>;

    // A new player: the configuration's coins and lives, music, sound and notifications on,
    // empty per-level and booster lists; everything else zero or absent.
    explicit PlayerData(const Gemwick::Game::Common::GameConfiguration& config);

    // The record of a stored text. A key the text lacks leaves its field at zero, false or
    // absent. None for the JSON literal null; engine::JsonError for text that is not JSON or
    // does not fit the record.
    static std::unique_ptr<PlayerData> FromJson(std::string_view text);
    // One JSON object without whitespace, keys in declaration order.
    std::string ToJson() const;
    // Brings what was read into the ranges the game can reach: a balance, stock, score or
    // count below 0, lives outside 0 to the maximum, stars above 3, a daily-bonus day outside
    // the week, a next life further off than one refill from `now`. Returns one line per value
    // mended ("coins -50 -> 0"), for the log.
    std::vector<std::string> MendRanges(const Gemwick::Game::Common::GameConfiguration& config, DateTime now,
                                        std::int64_t utcOffsetSeconds);

    bool musicOn = false;
    bool soundOn = false;
    // Highest unlocked level; 0 (nothing won yet) reads as 1 wherever a level is needed.
    int nextLevel = 0;
    int coins = 0;
    int lives = 0;
    // The next life's moment in the signed 64-bit local form (see ToBinaryText).
    std::optional<std::string> nextLifeTime;
    bool notificationsEnabled = false;
    // Indexed by BoosterType value.
    IntList boosterAmount;
    int avatarSelected = 0;
    // Indexed by level number; index 0 holds no level.
    IntList levelStars;
    IntList levelRetries;
    IntList levelScore;
    // Levels lost at least once, in order of first failure.
    IntList levelsFailed;
    std::optional<std::string> last_facebook_share;
    std::optional<std::string> dateLastPlayed;
    int dailyBonusDay = 0;
    std::optional<std::map<BoosterType, int>> boostersToStartWith;

    // Reads and writes of one index; a list too short is first extended with zeros.
    int GetBoosterAmount(int boosterID);
    void SetBoosterAmount(int boosterID, int amount);
    int GetStarsAmount(int levelID);
    void SetStarsAmount(int levelID, int stars);
    int GetLevelScore(int levelID);
    void SetLevelScore(int levelID, int score);
    int GetLevelRetries(int levelID);
    void IncrementLevelRetries(int levelID);

    bool GetLevelFailed(int levelID) const;
    // True when the level was not marked before.
    bool SetLevelFailed(int levelID);

    int GetTotalBoosterAmount() const;
    // A type never seen counts as 1 (and gets that entry). Saves when it creates the map.
    int GetBooster(BoosterType boosterType);
    // Adds `value` (may be negative) to the type's entry; saves.
    void SetBooster(BoosterType boosterType, int value);

    std::optional<SpecialButton> GetFromlevelNumWithSpecialFeature(int numLevel);
    void AddToLevelNumWithSpecialFeature(int numLevel, SpecialButton shouldBe);

    bool IsIapMade() const { return iapMade; }
    void SetIapMade(bool flag);
    void IncrementAdsShownCount();
    int GetAdsShownCount() const { return adsShownCount; }
    // Ads shown per level attempt; infinite or not a number when no attempt is recorded.
    float GetAdsFillRate() const;
    float GetUserValue() const { return userValue; }
    void SaveUserValue(float value);
    std::vector<int>& GetSentFillRateEvents();
    std::vector<int>& GetSentUserValueEvents();

    // "Levels/{0}": the resource name of the level's file.
    static std::string GetLevelPath(int levelNumber);

    int lastMapPartitionIndex = 0;
    int buttonsPosAtMapPart = 0;
    int lastLevelChestOpened = 0;

    // What "save" means for this record; TandryManager installs its SavePlayerData.
    void SetSaveHandler(std::function<void()> save) { save_ = std::move(save); }

    bool operator==(const PlayerData& other) const;

private:
    PlayerData() = default;
    void Save() const;

    template <class Visit>
    friend void JsonFields(PlayerData& data, Visit& visit);

    bool iapMade = false;
    int adsShownCount = 0;
    IntList sentFillRateEvents;
    IntList sentUserValueEvents;
    float userValue = 0.0f;
    std::optional<std::map<int, SpecialButton>> levelNumWithSpecialFeature;

    std::function<void()> save_;
};

}  // namespace Tandry
