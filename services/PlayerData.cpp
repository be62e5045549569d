#include "services/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/Json.h"
#include "engine/Math.h"
#include "services/WireJson.h"

namespace Tandry {

namespace {

// levelNumWithSpecialFeature: a map keyed by numbers is stored as a list of {"Key", "Value"}
// objects, since JSON object keys are texts.
struct SpecialFeatureEntries {
    std::optional<std::map<int, SpecialButton>>* map;
};

struct SpecialFeatureEntry {
    int Key = 0;
    SpecialButton Value = SpecialButton::TreasureChest;
};

template <class Visit>
void JsonFields(SpecialFeatureEntry& entry, Visit& visit) {
    visit("Key", entry.Key);
    visit("Value", entry.Value);
}

template <engine::BasicJson J>
void ReadValue(const J& json, const engine::JsonPath& path, SpecialFeatureEntries& out) {
    std::optional<std::vector<SpecialFeatureEntry>> entries;
    engine::ReadValue(json, path, entries);
    if (!entries) {
        out.map->reset();
        return;
    }
    auto& map = out.map->emplace();
    for (const SpecialFeatureEntry& entry : *entries) {
        map.insert_or_assign(entry.Key, entry.Value);
    }
}

template <engine::BasicJson J>
void WriteValue(J& out, const SpecialFeatureEntries& in) {
    if (!*in.map) {
        out = nullptr;
        return;
    }
    out = J::array();
    for (const auto& [key, value] : **in.map) {
        J entry;
        engine::WriteValue(entry, SpecialFeatureEntry{key, value});
        out.push_back(std::move(entry));
    }
}

// Index access with the record's one rule: a list too short (or absent) is first extended
// with zeros up to the index. A negative index is the caller's fault.
int& At(PlayerData::IntList& list, int index) {
    if (index < 0) {
        throw std::out_of_range("PlayerData: negative index " + std::to_string(index));
    }
    auto& values = list ? *list : list.emplace();
    const auto needed = static_cast<std::size_t>(index) + 1;
    if (values.size() < needed) {
        values.resize(needed, 0);
    }
    return values[static_cast<std::size_t>(index)];
}

int Sum(const PlayerData::IntList& list) {
    return list ? std::accumulate(list->begin(), list->end(), 0, engine::SaturatingAdd) : 0;
}

}  // namespace

template <class Visit>
void JsonFields(PlayerData& data, Visit& visit) {
    visit("musicOn", data.musicOn);
    visit("soundOn", data.soundOn);
    visit("nextLevel", data.nextLevel);
    visit("coins", data.coins);
    visit("lives", data.lives);
    visit("nextLifeTime", data.nextLifeTime);
    visit("notificationsEnabled", data.notificationsEnabled);
    visit("boosterAmount", data.boosterAmount);
    visit("avatarSelected", data.avatarSelected);
    visit("levelStars", data.levelStars);
    visit("levelRetries", data.levelRetries);
    visit("levelScore", data.levelScore);
    visit("levelsFailed", data.levelsFailed);
    visit("last_facebook_share", data.last_facebook_share);
    visit("dateLastPlayed", data.dateLastPlayed);
    visit("dailyBonusDay", data.dailyBonusDay);
    visit("boostersToStartWith", data.boostersToStartWith);
    visit("iapMade", data.iapMade);
    visit("adsShownCount", data.adsShownCount);
    visit("sentFillRateEvents", data.sentFillRateEvents);
    visit("sentUserValueEvents", data.sentUserValueEvents);
    visit("lastMapPartitionIndex", data.lastMapPartitionIndex);
    visit("buttonsPosAtMapPart", data.buttonsPosAtMapPart);
    visit("userValue", data.userValue);
    SpecialFeatureEntries specialFeatures{&data.levelNumWithSpecialFeature};
    visit("levelNumWithSpecialFeature", specialFeatures);
    visit("lastLevelChestOpened", data.lastLevelChestOpened);
}

PlayerData::PlayerData(const Gemwick::Game::Common::GameConfiguration& config)
    : musicOn(true),
      soundOn(true),
      coins(config.initialCoins),
      lives(config.maxLives),
      notificationsEnabled(true),
      boosterAmount(std::vector<int>{}),
      levelStars(std::vector<int>{}),
      levelRetries(std::vector<int>{}),
      levelScore(std::vector<int>{}),
      levelsFailed(std::vector<int>{}) {}

std::unique_ptr<PlayerData> PlayerData::FromJson(std::string_view text) {
    engine::OrderedJson json = engine::ParseJson<engine::OrderedJson>(text);
    if (json.is_null()) {
        return nullptr;
    }
    // A null member reads as a missing one: the same for the members that may be null, and a
    // record an earlier build damaged (a userValue written as null) keeps the player's progress.
    DropNullMembers(json);
    std::unique_ptr<PlayerData> data(new PlayerData());
    engine::FromJson(json, *data);
    return data;
}

std::string PlayerData::ToJson() const { return engine::DumpJson(engine::ToJson<engine::OrderedJson>(*this)); }

namespace {

// Keeps `value` within [least, most], noting a change as "NAME WAS -> NOW".
void Mend(std::vector<std::string>& mended, const std::string& name, int& value, int least, int most) {
    const int kept = std::clamp(value, least, most);
    if (kept != value) {
        mended.push_back(name + " " + std::to_string(value) + " -> " + std::to_string(kept));
        value = kept;
    }
}

void MendList(std::vector<std::string>& mended, const std::string& name, PlayerData::IntList& list, int least, int most) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Mend(mended, name + "[" + std::to_string(i) + "]", (*list)[i], least, most);
    }
}

}  // namespace

std::vector<std::string> PlayerData::MendRanges(const Gemwick::Game::Common::GameConfiguration& config, DateTime now,
                                                std::int64_t utcOffsetSeconds) {
    constexpr int kMost = std::numeric_limits<int>::max();
    std::vector<std::string> mended;
    Mend(mended, "nextLevel", nextLevel, 0, kMost);
    Mend(mended, "coins", coins, 0, kMost);
    Mend(mended, "lives", lives, 0, std::max(config.maxLives, 0));
    MendList(mended, "boosterAmount", boosterAmount, 0, kMost);
    Mend(mended, "avatarSelected", avatarSelected, 0, 1);
    MendList(mended, "levelStars", levelStars, 0, 3);
    MendList(mended, "levelRetries", levelRetries, 0, kMost);
    MendList(mended, "levelScore", levelScore, 0, kMost);
    Mend(mended, "dailyBonusDay", dailyBonusDay, 0, 6);
    if (boostersToStartWith) {
        for (auto& [type, count] : *boostersToStartWith) {
            Mend(mended, "boostersToStartWith[" + std::to_string(static_cast<int>(type)) + "]", count, 0, kMost);
        }
    }
    Mend(mended, "adsShownCount", adsShownCount, 0, kMost);
    Mend(mended, "lastLevelChestOpened", lastLevelChestOpened, 0, kMost);
    // A life is never further off than one whole refill period.
    if (nextLifeTime) {
        const DateTime latest = now.AddSeconds(std::max(config.timeToNextLife, 0));
        if (const std::optional<DateTime> next = FromBinaryText(*nextLifeTime, utcOffsetSeconds); next && *next > latest) {
            std::string kept = ToBinaryText(latest, utcOffsetSeconds);
            mended.push_back("nextLifeTime " + *nextLifeTime + " -> " + kept);
            nextLifeTime = std::move(kept);
        }
    }
    return mended;
}

bool PlayerData::operator==(const PlayerData& other) const { return ToJson() == other.ToJson(); }

void PlayerData::Save() const {
    if (save_) {
        save_();
    }
}

int PlayerData::GetBoosterAmount(int boosterID) { return At(boosterAmount, boosterID); }
void PlayerData::SetBoosterAmount(int boosterID, int amount) { At(boosterAmount, boosterID) = amount; }
int PlayerData::GetStarsAmount(int levelID) { return At(levelStars, levelID); }
void PlayerData::SetStarsAmount(int levelID, int stars) { At(levelStars, levelID) = stars; }
int PlayerData::GetLevelScore(int levelID) { return At(levelScore, levelID); }
void PlayerData::SetLevelScore(int levelID, int score) { At(levelScore, levelID) = score; }
int PlayerData::GetLevelRetries(int levelID) { return At(levelRetries, levelID); }
void PlayerData::IncrementLevelRetries(int levelID) {
    int& retries = At(levelRetries, levelID);
    retries = engine::SaturatingAdd(retries, 1);
}

bool PlayerData::GetLevelFailed(int levelID) const {
    return levelsFailed && std::find(levelsFailed->begin(), levelsFailed->end(), levelID) != levelsFailed->end();
}

bool PlayerData::SetLevelFailed(int levelID) {
    if (GetLevelFailed(levelID)) {
        return false;
    }
    (levelsFailed ? *levelsFailed : levelsFailed.emplace()).push_back(levelID);
    return true;
}

int PlayerData::GetTotalBoosterAmount() const { return Sum(boosterAmount); }

int PlayerData::GetBooster(BoosterType boosterType) {
    bool created = false;
    if (!boostersToStartWith) {
        boostersToStartWith.emplace();
        created = true;
    }
    const auto [entry, added] = boostersToStartWith->try_emplace(boosterType, 1);
    (void)added;
    const int value = entry->second;
    if (created) {
        Save();
    }
    return value;
}

void PlayerData::SetBooster(BoosterType boosterType, int value) {
    auto& map = boostersToStartWith ? *boostersToStartWith : boostersToStartWith.emplace();
    int& entry = map[boosterType];
    entry = engine::SaturatingAdd(entry, value);
    Save();
}

std::optional<SpecialButton> PlayerData::GetFromlevelNumWithSpecialFeature(int numLevel) {
    auto& map = levelNumWithSpecialFeature ? *levelNumWithSpecialFeature : levelNumWithSpecialFeature.emplace();
    const auto found = map.find(numLevel);
    return found != map.end() ? std::optional(found->second) : std::nullopt;
}

void PlayerData::AddToLevelNumWithSpecialFeature(int numLevel, SpecialButton shouldBe) {
    auto& map = levelNumWithSpecialFeature ? *levelNumWithSpecialFeature : levelNumWithSpecialFeature.emplace();
    map.insert_or_assign(numLevel, shouldBe);
}

void PlayerData::SetIapMade(bool flag) {
    iapMade = flag;
    Save();
}

void PlayerData::IncrementAdsShownCount() {
    adsShownCount = engine::SaturatingAdd(adsShownCount, 1);
    Save();
}

float PlayerData::GetAdsFillRate() const {
    const int attempts = Sum(levelRetries);
    if (attempts == 0) {
        // What floating-point division by zero gives, spelled out.
        if (adsShownCount == 0) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        return adsShownCount > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(adsShownCount) / static_cast<float>(attempts);
}

void PlayerData::SaveUserValue(float value) {
    userValue = value;
    Save();
}

std::vector<int>& PlayerData::GetSentFillRateEvents() {
    return sentFillRateEvents ? *sentFillRateEvents : sentFillRateEvents.emplace();
}

std::vector<int>& PlayerData::GetSentUserValueEvents() {
    return sentUserValueEvents ? *sentUserValueEvents : sentUserValueEvents.emplace();
}

std::string PlayerData::GetLevelPath(int levelNumber) { return "Levels/" + std::to_string(levelNumber); }

}  // namespace Tandry
