#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Clock.h"
#include "services/DateTime.h"
#include "services/ServerGameData.h"

namespace engine {
class Resources;
}

namespace Tandry {

class GameEvents;

// The persisted server-and-experiment record, one per installation, stored under the setting
// "GameData": the first launch, the last geo answer and ad scenarios of the proxy, the A/B
// values, day tracking and a few one-time flags. Its dates and "today" come from the clock it
// was made with.
class GameData {
public:
    // A new record: first opened now, no day marked yet.
    explicit GameData(const Clock& clock);

    // `existing` when there is one, else a new record.
    static std::unique_ptr<GameData> InitializeOrCreate(std::unique_ptr<GameData> existing, const Clock& clock);

    // The record of a stored text; a key the text lacks keeps the value of a new record. None for the JSON literal null; engine::JsonError for text that is not JSON or
    // does not fit the record.
    static std::unique_ptr<GameData> FromJson(std::string_view text, const Clock& clock);
    // One JSON object without whitespace, one member per field in declaration order.
    std::string ToJson() const;

    DateTime firstAppOpenDate;
    std::optional<Services::Proxy::GeoLocationData> geoLocation;
    std::optional<Ads::AdUnits> adUnits;
    std::map<std::string, bool> abTestBools;
    std::map<std::string, float> abTestFloats;
    // The highest day index already marked as opened.
    std::int32_t lastOpenDay = -1;
    std::int32_t dailyRewardedViews = 0;
    std::optional<std::vector<std::string>> flags;
    std::int32_t showStartPopupOnLevelMap = 0;

    // Raises cb_DailyFirstOpen once for each day index above the last one marked.
    void MarkDayAsOpened(GameEvents& hub);
    // Whole calendar days from the first launch to today; 0 when the first launch is unset.
    int DaysFromFirstAppOpen() const;

    // The proxy's answer: its geo record replaces the stored one, its scenarios the stored
    // ones; without scenarios in the answer (or without an answer) the stored ones stay, and
    // with none stored the shipped scenario file is read.
    void LoadFromData(const Services::Proxy::ServerGameData* data, const engine::Resources& resources);
    // Reads "Ads/" + Environment::ScenarioTreeDefaultResourceName unless scenarios are set. A
    // missing or unreadable resource changes nothing.
    void LoadScenarioFromFile(const engine::Resources& resources);
    // The geo record's country code; none without a geo record.
    std::optional<std::string> CountryCode() const;

    bool GetABtestState_Bools(std::string_view name) const;
    float GetABtestActive_Floats(std::string_view name) const;
    void IncrementRewardedViews() { ++dailyRewardedViews; }
    void AddFlag(std::string_view flag);
    bool IsFlagged(std::string_view flag) const;

    const Clock& clock() const { return *clock_; }

private:
    template <class Visit>
    friend void JsonFields(GameData& data, Visit& visit);

    const Clock* clock_;
};

}  // namespace Tandry
