#include "services/GameData.h"

#include <algorithm>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"
#include "services/WireJson.h"

namespace Tandry {

namespace {

// A date member is the round-trip text of the local moment with its offset; read, it is the
// same instant in the local time of now.
struct RoundTripDate {
    DateTime* moment;
    std::int64_t utcOffsetSeconds;
};

template <engine::BasicJson J>
void ReadValue(const J& json, const engine::JsonPath& path, RoundTripDate& out) {
    std::string text;
    engine::ReadValue(json, path, text);
    const std::optional<DateTime> moment = ParseRoundTrip(text, out.utcOffsetSeconds);
    if (!moment) {
        path.Fail("expected a date such as \"2021-03-07T18:05:09+01:00\", found " + engine::DescribeJson(json));
    }
    *out.moment = *moment;
}

template <engine::BasicJson J>
void WriteValue(J& out, const RoundTripDate& in) {
    out = FormatRoundTrip(*in.moment, in.utcOffsetSeconds);
}

}  // namespace

template <class Visit>
void JsonFields(GameData& data, Visit& visit) {
    // The wrapper points at the member, so a parsed date lands straight in the record; clock_ must
    // already be set.
    RoundTripDate firstOpen{&data.firstAppOpenDate, data.clock_->UtcOffsetSeconds()};
    visit("firstAppOpenDate", firstOpen);
    visit("geoLocation", data.geoLocation);
    visit("adUnits", data.adUnits);
    visit("abTestBools", data.abTestBools);
    visit("abTestFloats", data.abTestFloats);
    visit("lastOpenDay", data.lastOpenDay);
    visit("dailyRewardedViews", data.dailyRewardedViews);
    visit("flags", data.flags);
    visit("showStartPopupOnLevelMap", data.showStartPopupOnLevelMap);
}

// The date uses the parameter, not clock_: firstAppOpenDate is declared earlier, so clock_ has no
// value yet. Only the address is kept, so the clock must outlive the record.
GameData::GameData(const Clock& clock) : firstAppOpenDate(clock.LocalNow()), clock_(&clock) {}

std::unique_ptr<GameData> GameData::InitializeOrCreate(std::unique_ptr<GameData> existing, const Clock& clock) {
    if (existing) {
        // The record keeps the clock it was made with; the argument is ignored here.
        return existing;
    }
    return std::make_unique<GameData>(clock);
}

std::unique_ptr<GameData> GameData::FromJson(std::string_view text, const Clock& clock) {
    engine::OrderedJson json = engine::ParseJson<engine::OrderedJson>(text);
    if (json.is_null()) {
        return nullptr;
    }
    // A null member reads as a missing one: the same for the members that may be null, and
    // the record an earlier build damaged (a latitude beyond a float, written as null) keeps
    // the rest of the installation.
    DropNullMembers(json);
    // The members that came from the server are dropped when they fail its caps (an earlier
    // build stored them uncapped), so the rest of the installation is kept; the next answer
    // brings them again.
    for (;;) {
        std::unique_ptr<GameData> data(new GameData(clock));
        try {
            engine::FromJson(json, *data);
            return data;
        } catch (const engine::JsonError& error) {
            const std::string member = error.path().substr(0, error.path().find_first_of(".["));
            if ((member != "geoLocation" && member != "adUnits") || !json.is_object() || !json.contains(member)) {
                throw;
            }
            engine::log::Warning("GameData.FromJson :: The stored " + member + " is dropped: " + error.what());
            json.erase(member);
        }
    }
}

std::string GameData::ToJson() const { return engine::DumpJson(engine::ToJson<engine::OrderedJson>(*this)); }

void GameData::MarkDayAsOpened(GameEvents& hub) {
    const int day = DaysFromFirstAppOpen();
    if (lastOpenDay >= day) {
        return;
    }
    lastOpenDay = day;
    if (hub.cb_DailyFirstOpen.HasSubscribers()) {
        hub.cb_DailyFirstOpen.Raise(day);
    }
    dailyRewardedViews = 0;
}

int GameData::DaysFromFirstAppOpen() const {
    if (firstAppOpenDate == DateTime::MinValue()) {
        return 0;
    }
    // Both moments are cut to their dates: 23:50 one day to 00:10 the next gives 1, not 0. A clock
    // set before the first day gives a negative count.
    const std::int64_t days =
        (clock_->LocalNow().Date().ticks() - firstAppOpenDate.Date().ticks()) / DateTime::TicksPerDay;
    return static_cast<int>(days);
}

void GameData::LoadFromData(const Services::Proxy::ServerGameData* data, const engine::Resources& resources) {
    if (data != nullptr && data->geo) {
        geoLocation = data->geo;
    }
    if (data != nullptr && data->ads) {
        adUnits = data->ads;
        return;
    }
    LoadScenarioFromFile(resources);
}

void GameData::LoadScenarioFromFile(const engine::Resources& resources) {
    if (adUnits) {
        return;
    }
    const std::string name = "Ads/" + Environment::ScenarioTreeDefaultResourceName;
    const std::optional<std::string> text = resources.LoadText(name);
    if (!text) {
        return;
    }
    try {
        // Assigned only once parsing succeeds, so a bad file leaves adUnits unset and a later call
        // tries again.
        adUnits = Ads::AdUnits::FromJSONString(*text);
    } catch (const std::exception& error) {
        engine::log::Error("GameData.LoadScenarioFromFile :: " + name + ": " + error.what());
    }
}

std::optional<std::string> GameData::CountryCode() const {
    return geoLocation ? std::optional<std::string>(geoLocation->country) : std::nullopt;
}

// An unknown name reads as false, the same as a stored false.
bool GameData::GetABtestState_Bools(std::string_view name) const {
    const auto found = abTestBools.find(std::string(name));
    return found != abTestBools.end() && found->second;
}

float GameData::GetABtestActive_Floats(std::string_view name) const {
    const auto found = abTestFloats.find(std::string(name));
    return found != abTestFloats.end() ? found->second : 0.0f;
}

// The list comes into being with the first flag; a repeated flag is not stored twice.
void GameData::AddFlag(std::string_view flag) {
    auto& list = flags ? *flags : flags.emplace();
    if (std::find(list.begin(), list.end(), flag) == list.end()) {
        list.emplace_back(flag);
    }
}

bool GameData::IsFlagged(std::string_view flag) const {
    return flags && std::find(flags->begin(), flags->end(), flag) != flags->end();
}

}  // namespace Tandry
