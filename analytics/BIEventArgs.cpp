/*
 * Builds, combines and writes flat BI records. One table pairs the text members with their JSON
 * names, and both the merge and the JSON writer walk it, so the two cover the same members.
 * WithConstantArgs fills in the device and application values, Merge lays an event's own values
 * over them, and AppendJson writes the result. An unset text stays distinct from an empty one
 * until it is written, where both become "".
 */
#include "analytics/BIEventArgs.h"

#include <limits>

#include "engine/FloatText.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "services/DeviceUtility.h"
#include "services/GameData.h"
#include "services/TandryManager.h"

namespace Tandry::Services::BI {

namespace {

using Self = BIEventArgs;


}  // namespace

// The order here is the order on the wire. A new text member needs a row here and the array size
// raised, or it is neither merged nor written.
const std::array<BIEventArgs::TextMember, 30> BIEventArgs::kTextMembers = {{
    {"vertical", &Self::vertical},
    {"name", &Self::name},
    {"domain", &Self::domain},
    {"game", &Self::game},
    {"user", &Self::user},
    {"version", &Self::version},
    {"level", &Self::level},
    {"studio", &Self::studio},
    {"affiliate", &Self::affiliate},
    {"abTest", &Self::abTest},
    {"campaign", &Self::campaign},
    {"finger", &Self::finger},
    {"country", &Self::country},
    {"device", &Self::device},
    {"os", &Self::os},
    {"browser", &Self::browser},
    {"exchange", &Self::exchange},
    {"advertiser", &Self::advertiser},
    {"creative", &Self::creative},
    {"unit", &Self::unit},
    {"size", &Self::size},
    {"source", &Self::source},
    {"param1", &Self::param1},
    {"param2", &Self::param2},
    {"param3", &Self::param3},
    {"param4", &Self::param4},
    {"param5", &Self::param5},
    {"param6", &Self::param6},
    {"scenarioId", &Self::scenarioId},
    {"scenarioAbTestId", &Self::scenarioAbTestId},
}};

// NaN is caught by being unequal to itself.
std::string CounterText(float counter) {
    // JSON has no text for the non-finite numbers.
    if (!(counter == counter) || counter == std::numeric_limits<float>::infinity() ||
        counter == -std::numeric_limits<float>::infinity()) {
        return "0";
    }
    return engine::ShortestText(counter);
}

// A true "fast" and a float "rate" of 0.5 give "fast_True\nrate_0.5\n". Without a manager in the
// world the summary is empty.
std::string BIEventArgs::AbTestSummary(const engine::World& world) {
    TandryManager* root = TandryManager::Instance(world);
    if (root == nullptr) {
        return {};
    }
    const GameData* data = root->gameData();
    std::string summary;
    for (const auto& [name, value] : data->abTestBools) {
        summary += name + (value ? "_True\n" : "_False\n");
    }
    for (const auto& [name, value] : data->abTestFloats) {
        summary += name + "_" + engine::ShortestText(value) + "\n";
    }
    return summary;
}

BIEventArgs BIEventArgs::WithConstantArgs(const engine::World& world) {
    BIEventArgs e;
    const engine::Platform* platform = engine::Platform::current();
    // Reads one platform text through a pointer to its getter, or "" when there is no current
    // platform.
    const auto read = [platform](const std::string& (engine::Platform::*value)() const) {
        return platform != nullptr ? (platform->*value)() : std::string();
    };
    e.version = read(&engine::Platform::version);
    // The platform the game runs on ("Linux" on the desktop), which the servers are not told:
    // they serve the phone's configuration.
    const std::string system = platform != nullptr ? platform->platformName() : Utils::DeviceUtility::GetOSName();
    e.game = read(&engine::Platform::productName) + "_" + system;
    e.domain = read(&engine::Platform::applicationIdentifier);
    e.studio = read(&engine::Platform::companyName);
    e.device = Utils::DeviceUtility::IsTablet() ? "t" : "m";
    e.os = system + "_" + std::to_string(Utils::DeviceUtility::GetOSVersion());
    e.browser = read(&engine::Platform::deviceModel);
    e.abTest = AbTestSummary(world);
    // Set to "" first, so that country counts as set even when there is no manager or no known
    // code.
    e.country = std::string();
    if (TandryManager* root = TandryManager::Instance(world)) {
        e.country = root->gameData()->CountryCode().value_or(std::string());
    }
    return e;
}

BIEventArgs BIEventArgs::Merge(const BIEventArgs& overrides, const BIEventArgs& globals) {
    BIEventArgs merged;
    merged.counter = overrides.counter;
    for (const TextMember& text : kTextMembers) {
        // A text set to "" still wins: an own level of "" over a global "5" stays "". Only an
        // unset one takes the global value.
        const Text& own = overrides.*text.member;
        merged.*text.member = own ? own : globals.*text.member;
    }
    return merged;
}

void BIEventArgs::AppendJson(std::string& out) const {
    out += "{\"counter\":";
    out += CounterText(counter);
    for (const TextMember& text : kTextMembers) {
        out += ",\"";
        out += text.name;
        out += "\":";
        // The comma is written before each text without a test, because counter always comes
        // first.
        const Text& value = this->*text.member;
        // Invalid UTF-8 is replaced rather than refused.
        out += engine::QuoteJson(value ? std::string_view(*value) : std::string_view());
    }
    out += '}';
}

std::string BIEventArgs::ToJson() const {
    std::string out;
    out.reserve(640);
    AppendJson(out);
    return out;
}

}  // namespace Tandry::Services::BI
