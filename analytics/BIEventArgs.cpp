#include "analytics/BIEventArgs.h"

#include <charconv>
#include <limits>

#include "engine/Platform.h"
#include "services/DeviceUtility.h"
#include "services/GameData.h"
#include "services/TandryManager.h"

namespace Tandry::Services::BI {

namespace {

using Self = BIEventArgs;

void AppendUtf8Replacement(std::string& out) { out += "\xEF\xBF\xBD"; }

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void AppendQuoted(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0f];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            AppendUtf8Replacement(out);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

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

std::string CounterText(float counter) {
    // JSON has no text for the non-finite numbers.
    if (!(counter == counter) || counter == std::numeric_limits<float>::infinity() ||
        counter == -std::numeric_limits<float>::infinity()) {
        return "0";
    }
    return FloatText(counter);
}

std::string BIEventArgs::AbTestSummary() {
    if (TandryManager::Instance == nullptr) {
        return {};
    }
    const GameData* data = TandryManager::Instance->gameData();
    std::string summary;
    for (const auto& [name, value] : data->abTestBools) {
        summary += name + (value ? "_True\n" : "_False\n");
    }
    for (const auto& [name, value] : data->abTestFloats) {
        summary += name + "_" + FloatText(value) + "\n";
    }
    return summary;
}

BIEventArgs BIEventArgs::WithConstantArgs() {
    BIEventArgs e;
    const engine::Platform* platform = engine::Platform::current();
    const auto read = [platform](const std::string& (engine::Platform::*value)() const) {
        return platform != nullptr ? (platform->*value)() : std::string();
    };
    e.version = read(&engine::Platform::version);
    e.game = read(&engine::Platform::productName) + "_" + Utils::DeviceUtility::GetOSName();
    e.domain = read(&engine::Platform::applicationIdentifier);
    e.studio = read(&engine::Platform::companyName);
    e.device = Utils::DeviceUtility::IsTablet() ? "t" : "m";
    e.os = Utils::DeviceUtility::GetOSName() + "_" + std::to_string(Utils::DeviceUtility::GetOSVersion());
    e.browser = read(&engine::Platform::deviceModel);
    e.abTest = AbTestSummary();
    e.country = std::string();
    if (TandryManager::Instance != nullptr) {
        e.country = TandryManager::Instance->gameData()->CountryCode().value_or(std::string());
    }
    return e;
}

BIEventArgs BIEventArgs::Merge(const BIEventArgs& overrides, const BIEventArgs& globals) {
    BIEventArgs merged;
    merged.counter = overrides.counter;
    for (const TextMember& text : kTextMembers) {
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
        const Text& value = this->*text.member;
        AppendQuoted(out, value ? std::string_view(*value) : std::string_view());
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
