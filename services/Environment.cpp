/*
 * Holds the game's settings as static values and fills them from built-in defaults, JSON objects
 * and environment variables. One table ties each setting's name to its variable and its field, and
 * the JSON reader, the text setter and the writer all work through that table. Load lays the
 * sources over each other, so a later source wins over an earlier one. Each public way of changing
 * settings ends in Derive, which replaces numbers that are too low and rebuilds the values made
 * from others. Code that writes a field directly has to call Derive itself before those built
 * values follow.
 */
#include "services/Environment.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "services/Logger.h"

namespace Tandry {

namespace {

using Field = std::variant<std::string*, bool*, std::int32_t*, std::vector<std::int32_t>*, std::vector<std::string>*>;

// One row of the settings table. The field points at a static member of Environment, and the
// pointer's type decides how text or JSON is read into it.
struct Setting {
    std::string_view name;
    std::string_view variable;  // a named environment variable, or none
    Field field;
};

// Every value that a file or the environment may set. The values built from others
// (ProxyServerUrl, kibana_Path, FullStoreUrl, storeLink) are not among them.
const std::vector<Setting>& Settings() {
    using E = Environment;
    // Built on the first call and kept from then on. Names are compared exactly, case included. A
    // new setting needs a row here and a default in Reset; without the default, a value from an
    // earlier load would live through the next one.
    static const std::vector<Setting> settings{
        {"GameId", "GEMWICK_GAME_ID", &E::GameId},
        {"ProxyServerBaseUrl", "GEMWICK_PROXY_URL", &E::ProxyServerBaseUrl},
        {"AllowDroneBooster", "", &E::AllowDroneBooster},
        {"BIServerUrl", "GEMWICK_BI_URL", &E::BIServerUrl},
        {"BIVertical", "", &E::BIVertical},
        {"AdjustAppToken_Android", "", &E::AdjustAppToken_Android},
        {"AdjustEnvironment", "", &E::AdjustEnvironment},
        {"Adjust_Level_Start", "", &E::Adjust_Level_Start},
        {"Adjust_Ad_Start", "", &E::Adjust_Ad_Start},
        {"Adjust_Revenue_Event", "", &E::Adjust_Revenue_Event},
        {"Adjust_Level_Reached_5", "", &E::Adjust_Level_Reached_5},
        {"Adjust_Level_Reached_10", "", &E::Adjust_Level_Reached_10},
        {"Adjust_Level_Reached_20", "", &E::Adjust_Level_Reached_20},
        {"Adjust_Level_Reached_50", "", &E::Adjust_Level_Reached_50},
        {"Adjust_Level_Reached_100", "", &E::Adjust_Level_Reached_100},
        {"FacebookAppId", "", &E::FacebookAppId},
        {"FacebookClientToken", "GEMWICK_FACEBOOK_CLIENT_TOKEN", &E::FacebookClientToken},
        {"FacebookTrackAppOpenDays", "", &E::FacebookTrackAppOpenDays},
        {"TrackLevelsReach", "", &E::TrackLevelsReach},
        {"AppName", "", &E::AppName},
        {"IsDevelopmentEnv", "GEMWICK_DEVELOPMENT_ENV", &E::IsDevelopmentEnv},
        {"ScenarioTreeDefaultResourceName", "", &E::ScenarioTreeDefaultResourceName},
        {"OpenRTBUrl", "GEMWICK_OPENRTB_URL", &E::OpenRTBUrl},
        {"OpenRTBCpme", "GEMWICK_OPENRTB_CPME", &E::OpenRTBCpme},
        {"PackageName", "", &E::PackageName},
        {"MessagesServerUrl", "GEMWICK_MESSAGES_URL", &E::MessagesServerUrl},
        {"MessagesServerBasicAuthToken", "GEMWICK_MESSAGES_TOKEN", &E::MessagesServerBasicAuthToken},
        {"RewardedProviderOverridingInterstitials", "", &E::RewardedProviderOverridingInterstitials},
        {"AdMobAppId", "", &E::AdMobAppId},
        {"IronSourceAppId", "", &E::IronSourceAppId},
        {"AppLovinSdkKey", "GEMWICK_APPLOVIN_SDK_KEY", &E::AppLovinSdkKey},
        {"SmartlookProjectKey", "GEMWICK_SMARTLOOK_KEY", &E::SmartlookProjectKey},
        {"levelToPopRateUs", "", &E::levelToPopRateUs},
        {"PrivacyPolicyUrl", "", &E::PrivacyPolicyUrl},
        {"TermsOfUseUrl", "", &E::TermsOfUseUrl},
        {"ShareLink", "", &E::ShareLink},
        {"AboutCredits", "", &E::AboutCredits},
        {"DesktopStoreUrl", "", &E::DesktopStoreUrl},
        {"HttpConnectTimeoutMs", "GEMWICK_HTTP_CONNECT_TIMEOUT_MS", &E::HttpConnectTimeoutMs},
        {"HttpTimeoutMs", "GEMWICK_HTTP_TIMEOUT_MS", &E::HttpTimeoutMs},
        {"HttpMaxBodyBytes", "GEMWICK_HTTP_MAX_BODY_BYTES", &E::HttpMaxBodyBytes},
        {"HttpExitGraceMs", "GEMWICK_HTTP_EXIT_GRACE_MS", &E::HttpExitGraceMs},
        {"DevelopmentLog", "GEMWICK_DEVELOPMENT_LOG", &E::DevelopmentLog},
        {"FirebaseDependencyStatus", "GEMWICK_FIREBASE_STATUS", &E::FirebaseDependencyStatus},
        {"AdsEnabled", "GEMWICK_ADS", &E::AdsEnabled},
        {"AdLoadTimeoutMs", "GEMWICK_AD_LOAD_TIMEOUT_MS", &E::AdLoadTimeoutMs},
        {"AdsSimFill", "GEMWICK_ADS_SIM_FILL", &E::AdsSimFill},
        {"AdsSimLatencyMs", "GEMWICK_ADS_SIM_LATENCY_MS", &E::AdsSimLatencyMs},
        {"AdsSimError", "GEMWICK_ADS_SIM_ERROR", &E::AdsSimError},
        {"SafeAreaInsets", "GEMWICK_SAFE_AREA_INSETS", &E::SafeAreaInsets},
    };
    return settings;
}

// These four serve twice: Reset starts from them, and Derive goes back to them when a configured
// number is too low.
constexpr std::int32_t kDefaultConnectTimeoutMs = 10'000;
constexpr std::int32_t kDefaultTimeoutMs = 30'000;
// 4 << 20 is 4,194,304 bytes, or 4 MiB.
constexpr std::int32_t kDefaultMaxBodyBytes = 4 << 20;
constexpr std::int32_t kDefaultExitGraceMs = 2'000;

// Null for a name that isn't in the table, which includes the values that Derive builds, so those
// can't be set or written by name.
const Setting* Find(std::string_view name) {
    for (const Setting& setting : Settings()) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

// The paths added in Derive begin with a slash, so one left on the base would be doubled. A text
// of slashes alone becomes empty, which Derive treats as not configured.
std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// Changes `out` only on success. The whole text must be a decimal number in 32-bit range: "30s", "
// 5", "+5" and an empty text are all refused.
bool ParseInt(std::string_view text, std::int32_t& out) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return false;
    }
    out = value;
    return true;
}

// Only these lower-case words and digits count; "True" is refused and leaves `out` as it was.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "1" || text == "true" || text == "on" || text == "yes") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "off" || text == "no") {
        out = false;
        return true;
    }
    return false;
}

// Keeps empty items and blanks: "1,,3" gives three items with an empty one in the middle, and "a,"
// gives "a" and "". Only an empty text gives an empty list.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    if (text.empty()) {
        return items;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return items;
        }
        start = comma + 1;
    }
}

// Reads text into a field by the field's type. False means that the text doesn't fit and the field
// keeps its old value; strings and string lists take any text.
bool SetFromText(const Field& field, std::string_view text) {
    struct Visitor {
        std::string_view text;
        bool operator()(std::string* out) const {
            *out = std::string(text);
            return true;
        }
        bool operator()(bool* out) const { return ParseBool(text, *out); }
        bool operator()(std::int32_t* out) const { return ParseInt(text, *out); }
        bool operator()(std::vector<std::int32_t>* out) const {
            // Collected apart from the field, so that "1,x,3" fails without leaving half a list
            // behind. An empty item fails too, so "1,,3" is no list of numbers.
            std::vector<std::int32_t> values;
            for (const std::string& item : SplitList(text)) {
                std::int32_t value = 0;
                if (!ParseInt(item, value)) {
                    return false;
                }
                values.push_back(value);
            }
            *out = std::move(values);
            return true;
        }
        bool operator()(std::vector<std::string>* out) const {
            *out = SplitList(text);
            return true;
        }
    };
    return std::visit(Visitor{text}, field);
}

// All or nothing: every value is read before any is set.
void ApplyObject(const engine::Json& object) {
    if (!object.is_object()) {
        engine::JsonPath{}.Fail("expected an object, found " + engine::DescribeJson(object));
    }
    const engine::JsonPath root;
    std::vector<std::function<void()>> assignments;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Keys that the table doesn't know are passed over without an error.
        if (const Setting* setting = Find(it.key())) {
            std::visit(
                [&](auto* out) {
                    // A copy of the current value gives ReadValue a target of the right type,
                    // while the field itself stays untouched until every key has been read.
                    auto value = *out;
                    engine::ReadValue(it.value(), root.Key(it.key()), value);
                    assignments.emplace_back([out, value = std::move(value)] { *out = value; });
                },
                setting->field);
        }
    }
    // Reached only when each known key was read, so an error thrown on the last key still leaves
    // all the fields as they were.
    for (const auto& assign : assignments) {
        assign();
    }
}

}  // namespace

// Gives every setting in the table its default, so that nothing from an earlier Load or Set
// remains.
void Environment::Reset() {
    GameId.clear();
    ProxyServerBaseUrl.clear();
    AllowDroneBooster = true;
    BIServerUrl.clear();
    BIVertical = "games";
    for (std::string* token : {&AdjustAppToken_Android, &Adjust_Level_Start, &Adjust_Ad_Start, &Adjust_Revenue_Event,
                               &Adjust_Level_Reached_5, &Adjust_Level_Reached_10, &Adjust_Level_Reached_20,
                               &Adjust_Level_Reached_50, &Adjust_Level_Reached_100}) {
        token->clear();
    }
    AdjustEnvironment = "production";
    FacebookAppId.clear();
    FacebookClientToken.clear();
    FacebookTrackAppOpenDays = {1, 3, 7, 30};
    TrackLevelsReach = {1, 5, 10, 20, 50, 100};
    AppName = "Plinkaroo";
    IsDevelopmentEnv = false;
    ScenarioTreeDefaultResourceName = "provider_tiers_p";
    OpenRTBUrl.clear();
    OpenRTBCpme.clear();
    PackageName = std::string(engine::Platform::kDefaultApplicationIdentifier);
    MessagesServerUrl.clear();
    MessagesServerBasicAuthToken.clear();
    RewardedProviderOverridingInterstitials = {"Admob", "Facebook", "MoPub"};
    AdMobAppId.clear();
    IronSourceAppId.clear();
    AppLovinSdkKey.clear();
    SmartlookProjectKey.clear();
    levelToPopRateUs = 10;
    PrivacyPolicyUrl = kDefaultPrivacyPolicyUrl;
    TermsOfUseUrl = kDefaultTermsOfUseUrl;
    ShareLink = kDefaultShareLink;
    AboutCredits = kDefaultAboutCredits;
    DesktopStoreUrl.clear();
    HttpConnectTimeoutMs = kDefaultConnectTimeoutMs;
    HttpTimeoutMs = kDefaultTimeoutMs;
    HttpMaxBodyBytes = kDefaultMaxBodyBytes;
    HttpExitGraceMs = kDefaultExitGraceMs;
    DevelopmentLog = false;
    FirebaseDependencyStatus = "Available";
    AdsEnabled = true;
    AdLoadTimeoutMs = 30'000;
    AdsSimFill = "1";
    AdsSimLatencyMs = 300;
    AdsSimError = "No fill";
    SafeAreaInsets.clear();
    // Has to come last, since the built addresses use the package name and base addresses set
    // above.
    Derive();
}

// Brings the settings into a consistent state after a change. Running it again without a change
// gives the same values, so callers may do so freely.
void Environment::Derive() {
    // A number below its least value is replaced by the fallback and not raised to the least: an
    // HttpMaxBodyBytes of 0 becomes 4,194,304, not 1.
    const auto floor = [](std::int32_t& value, std::int32_t least, std::int32_t fallback, std::string_view name) {
        if (value < least) {
            engine::log::Error("Environment: " + std::string(name) + " of " + std::to_string(value) + " is below " +
                               std::to_string(least) + "; using " + std::to_string(fallback));
            value = fallback;
        }
    };
    floor(HttpConnectTimeoutMs, kMinHttpTimeoutMs, kDefaultConnectTimeoutMs, "HttpConnectTimeoutMs");
    floor(AdLoadTimeoutMs, kMinHttpTimeoutMs, 30'000, "AdLoadTimeoutMs");
    floor(HttpTimeoutMs, kMinHttpTimeoutMs, kDefaultTimeoutMs, "HttpTimeoutMs");
    floor(HttpMaxBodyBytes, 1, kDefaultMaxBodyBytes, "HttpMaxBodyBytes");
    // Here 0 is allowed, and only a negative number goes back to 2,000.
    floor(HttpExitGraceMs, 0, kDefaultExitGraceMs, "HttpExitGraceMs");
    // The bases are trimmed before anything is joined to them: a base "host/" with GameId "7"
    // gives "host/campaigns/7". An empty base gives an empty address instead of a path with no
    // server.
    ProxyServerBaseUrl = WithoutTrailingSlashes(ProxyServerBaseUrl);
    MessagesServerUrl = WithoutTrailingSlashes(MessagesServerUrl);
    ProxyServerUrl = ProxyServerBaseUrl.empty() ? "" : ProxyServerBaseUrl + "/campaigns/" + GameId;
    kibana_Path = MessagesServerUrl.empty() ? "" : MessagesServerUrl + "/api/message/";
    FullStoreUrl = "https://play.google.com/store/apps/details?id=" + PackageName;
    storeLink = "market://details?id=" + PackageName;
    // Done on each run, so a changed DevelopmentLog takes effect at once, whichever source it came
    // from.
    Utils::Logger::SetEnabled(DevelopmentLog);
}

void Environment::Apply(std::string_view jsonObject) {
    // If this throws, no field has changed, so the built values still match their sources although
    // Derive is skipped.
    ApplyObject(engine::ParseJson(jsonObject));
    Derive();
}

// False for an unknown name or a text that doesn't fit, with nothing changed. True means that the
// text was read, but Derive may still replace it: "0" for HttpMaxBodyBytes returns true and leaves
// the default.
bool Environment::Set(std::string_view name, std::string_view text) {
    const Setting* setting = Find(name);
    if (setting == nullptr || !SetFromText(setting->field, text)) {
        return false;
    }
    Derive();
    return true;
}

// Writes the current values as a JSON object that Apply can read. The ordered object keeps the
// order of `names`; unknown names are left out, and a repeated one appears once.
std::string Environment::Write(const std::vector<std::string_view>& names) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const std::string_view name : names) {
        if (const Setting* setting = Find(name)) {
            std::visit([&](const auto* field) { object[std::string(name)] = *field; }, setting->field);
        }
    }
    return object.dump();
}

std::filesystem::path Environment::UserFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and HOME is
    // tried instead.
    if (config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "gemwick" / "environment.json";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".config" / "gemwick" / "environment.json";
    }
    // With neither variable usable the path is empty, and Load then skips the user file.
    return {};
}

// Goes from the weakest source to the strongest: defaults, the shipped resource, the user's file,
// then environment variables. Changing this order changes which source wins.
void Environment::Load(const engine::Resources& resources) {
    Reset();
    if (const auto shipped = resources.LoadText("environment")) {
        // Outside any try block, so a malformed shipped resource throws out of Load, while a
        // malformed user file is only logged.
        Apply(*shipped);
    }
    if (const auto file = UserFilePath(); !file.empty()) {
        if (const auto text = engine::ReadTextFile(file)) {
            try {
                // Apply sets all or nothing, so a skipped file leaves the defaults and shipped
                // values whole.
                Apply(*text);
            } catch (const engine::JsonError& error) {
                // Only the key is named, never the value: some values are credentials.
                const std::string where = error.path().empty() ? "it is not a JSON object"
                                                               : "the value of " + error.path() + " does not fit";
                engine::log::Error("Environment: the settings file " + file.string() + " was skipped: " + where);
            }
        }
    }
    for (const Setting& setting : Settings()) {
        const std::string generic = "GEMWICK_ENV_" + std::string(setting.name);
        // The generic name comes second and so wins when both are set: GEMWICK_ENV_GameId beats
        // GEMWICK_GAME_ID. A setting without a variable of its own has just the generic one.
        for (const std::string& variable : {std::string(setting.variable), generic}) {
            if (variable.empty()) {
                continue;
            }
            // A variable that is set but empty still counts: it clears a string or a list, while a
            // number or a bool refuses it and keeps its value.
            if (const char* value = std::getenv(variable.c_str()); value != nullptr) {
                if (!SetFromText(setting.field, value)) {
                    engine::log::Error("Environment: " + variable + " does not fit the setting " +
                                       std::string(setting.name) + " and was ignored");
                }
            }
        }
    }
    // SetFromText changes only the field itself, so the checks and built values are brought up to
    // date once, after the last variable.
    Derive();
}

}  // namespace Tandry
