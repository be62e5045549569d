/*
 * Turns analytics values into text and back, and fills and reads the bag of named values that
 * describes one event. Values go in through Set under string keys, also from the two fillers,
 * which copy an ad provider entry or a level record field by field. The typed reads all start with
 * Find. A stored value that already has the asked type is returned as it is, and another one goes
 * through ToText and then, for numbers, through a strict parse that gives 0 for text it can't read
 * whole.
 */
#include "services/AnalyticsEventArgs.h"

#include "engine/FloatText.h"
#include "services/AnalyticsEventParameterName.h"

#include <charconv>
#include <system_error>

namespace Tandry::Analytics {

namespace {

// The longest result, "-2147483648", has 11 characters, so 16 bytes are enough and the conversion
// can't fail. std::to_chars writes no terminator, which is why the end comes from result.ptr.
std::string IntText(std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}


// Number texts may carry surrounding blanks and a leading plus, as typed numbers do.
std::string_view NumberBody(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // std::from_chars takes no leading plus, so "+12" becomes "12" here. "+-5" and "++5" keep
    // theirs and so stay unreadable as integers instead of passing as "-5" or "+5".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

std::int32_t ParseInt(std::string_view text) {
    text = NumberBody(text);
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" and "0.5" stop early and give 0, as does a number that
    // doesn't fit 32 bits.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return 0;
    }
    return value;
}

float ParseFloat(std::string_view text) {
    text = NumberBody(text);
    float value = 0.0f;
    return engine::ReadFloat(text, value) ? value : 0.0f;
}

// Joins several lambdas into one visitor for std::visit. An exact parameter match beats a
// conversion, so a bool reaches the bool lambda and not the integer one.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::string ToText(const AnalyticsValue& value) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return std::string(); },
            [](std::int32_t v) { return IntText(v); },
            [](float v) { return engine::ShortestText(v); },
            [](bool v) { return std::string(v ? "True" : "False"); },
            [](const std::string& v) { return v; },
            [](const AnalyticsEnumValue& v) { return v.name.empty() ? IntText(v.value) : std::string(v.name); },
            [](const RewardSource& v) {
                const std::string_view name = EnumName(v.name);
                return name.empty() ? IntText(static_cast<std::int32_t>(v.name)) : std::string(name);
            },
            [](const EventData_Level&) { return std::string("EventData_Level"); },
        },
        value);
}

void AnalyticsEventArgs::Set(std::string_view key, AnalyticsValue value) {
    // The map's std::less<> lets it search by string_view, so a key string is built only for a new
    // entry. An existing key has its value replaced.
    const auto found = args.find(key);
    if (found != args.end()) {
        found->second = std::move(value);
    } else {
        args.emplace(std::string(key), std::move(value));
    }
}

AnalyticsEventArgs AnalyticsEventArgs::FromAdProvider(const Ads::ProviderData& entry, std::string_view providerKind,
                                                      float ecpm) {
    using Name = AnalyticsEventParameterName;
    AnalyticsEventArgs args;
    args.Set(Name::TagId, entry.tagId);
    args.Set(Name::Provider, std::string(providerKind));
    args.Set(Name::Placement, entry.placement);
    args.Set(Name::PriceFloor, entry.priceFloor);
    // With a price floor of 1.5, an ecpm of 0 is stored as 1.5 and one of 0.2 stays 0.2.
    args.Set(Name::Cpm, ecpm == 0.0f ? entry.priceFloor : ecpm);
    args.Set(Name::Rpc, entry.rpc);
    args.Set(Name::ScenarioId, entry.scenarioId);
    args.Set(Name::ScenarioAbTestId, entry.abTestId);
    return args;
}

void AnalyticsEventArgs::PopulateWithLevelData(const EventData_Level& levelData) {
    using Name = AnalyticsEventParameterName;
    Set(Name::LevelNumber, levelData.levelID);
    Set(Name::Lives, levelData.lives);
    Set(Name::NumberOfRetries, levelData.levelRetries);
    Set(Name::Coins, levelData.coins);
    Set(Name::Stars, levelData.stars);
    Set(Name::Steps, levelData.stepsTaken);
    Set(Name::BoostersStart, levelData.boosterStartedWith);
    Set(Name::BoostersMerged, levelData.boosterObtainedFromMerge);
    Set(Name::Score, levelData.score);
    Set(Name::Goals, levelData.goalsProgress);
    Set(Name::ElapsedTime, levelData.totalSecondsPlayed);
    Set(Name::InitialMoves, levelData.initialMoves);
}

bool AnalyticsEventArgs::Has(std::string_view key) const {
    return args.find(key) != args.end();
}

// The pointer leads into the map: a later Set of the same key changes the value behind it.
const AnalyticsValue* AnalyticsEventArgs::Find(std::string_view key) const {
    const auto found = args.find(key);
    return found != args.end() ? &found->second : nullptr;
}

std::int32_t AnalyticsEventArgs::GetInt(std::string_view key) const {
    const AnalyticsValue* value = Find(key);
    if (value == nullptr) {
        return 0;
    }
    if (const auto* number = std::get_if<std::int32_t>(value)) {
        return *number;
    }
    // A float 12.0 has the text "12" and reads as 12, while a bool has the text "True" or "False"
    // and reads as 0.
    return ParseInt(ToText(*value));
}

float AnalyticsEventArgs::GetFloat(std::string_view key) const {
    const AnalyticsValue* value = Find(key);
    if (value == nullptr) {
        return 0.0f;
    }
    if (const auto* number = std::get_if<float>(value)) {
        return *number;
    }
    return ParseFloat(ToText(*value));
}

std::string AnalyticsEventArgs::GetString(std::string_view key) const {
    const AnalyticsValue* value = Find(key);
    return value != nullptr ? ToText(*value) : std::string();
}

}  // namespace Tandry::Analytics
