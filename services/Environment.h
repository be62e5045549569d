#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Platform.h"

namespace engine {
class Resources;
}

namespace Tandry {

// The build's settings, read by every service: server addresses, identifiers and credentials of
// outside services, and a few switches. Fixed at start-up by Load and only read after that, from
// any thread.
//
// Each value comes, last one winning, from the built-in default, the resource "environment",
// the user's file (UserFilePath) and the process environment. A file is one JSON object keyed by
// the setting names below. An environment variable sets one value in text form: the named ones
// (GEMWICK_PROXY_URL, GEMWICK_BI_URL, GEMWICK_MESSAGES_URL, GEMWICK_MESSAGES_TOKEN, ...; see
// Environment.cpp) or GEMWICK_ENV_ followed by any setting name. Lists are comma-separated there.
//
// No default names a real server: with no server set, the services stay offline. Credentials
// are never in the source and never logged.
class Environment {
public:
    Environment() = delete;

    // No legal address by default: the game shows its own pages of them.
    static constexpr std::string_view kDefaultPrivacyPolicyUrl = "";
    static constexpr std::string_view kDefaultTermsOfUseUrl = "";
    static constexpr std::string_view kDefaultShareLink =
        "https://gemwick.example/install?redirect=store&id=com.gemwick.puzzle";
    static constexpr std::string_view kDefaultAboutCredits = "Gemwick, made by the Gemwick team.";

    static inline std::string GameId;
    // The ad-configuration server's base URL; ProxyServerUrl is built from it.
    static inline std::string ProxyServerBaseUrl;
    // ProxyServerBaseUrl + "/campaigns/" + GameId; empty when no server is set.
    static inline std::string ProxyServerUrl;
    static inline bool AllowDroneBooster = true;
    static inline std::string BIServerUrl;
    static inline std::string BIVertical = "games";
    static inline std::string AdjustAppToken_Android;
    static inline std::string AdjustEnvironment = "production";
    static inline std::string Adjust_Level_Start;
    static inline std::string Adjust_Ad_Start;
    static inline std::string Adjust_Revenue_Event;
    static inline std::string Adjust_Level_Reached_5;
    static inline std::string Adjust_Level_Reached_10;
    static inline std::string Adjust_Level_Reached_20;
    static inline std::string Adjust_Level_Reached_50;
    static inline std::string Adjust_Level_Reached_100;
    static inline std::string FacebookAppId;
    static inline std::string FacebookClientToken;
    static inline std::vector<std::int32_t> FacebookTrackAppOpenDays{1, 3, 7, 30};
    static inline std::vector<std::int32_t> TrackLevelsReach{1, 5, 10, 20, 50, 100};
    static inline std::string AppName = "Plinkaroo";
    static inline bool IsDevelopmentEnv = false;
    static inline std::string ScenarioTreeDefaultResourceName = "provider_tiers_p";
    // The bidder's endpoint: ".../api/bid/" and the 24-hex-digit account with the bidder.
    static inline std::string OpenRTBUrl;
    // The opaque token agreed with the bidder, sent as "cpme" with every bid request.
    static inline std::string OpenRTBCpme;
    // The package identifier that the store addresses are built from.
    static inline std::string PackageName{engine::Platform::kDefaultApplicationIdentifier};
    // The store's web page of the package.
    static inline std::string FullStoreUrl{"https://play.google.com/store/apps/details?id=" + PackageName};
    // The page a desktop player who rates five stars is sent to; none sends them nowhere.
    static inline std::string DesktopStoreUrl;
    static inline std::string MessagesServerUrl;
    static inline std::string MessagesServerBasicAuthToken;
    // MessagesServerUrl + "/api/message/"; empty when no server is set.
    static inline std::string kibana_Path;
    static inline std::vector<std::string> RewardedProviderOverridingInterstitials{"Admob", "Facebook", "MoPub"};
    static inline std::string AdMobAppId;
    static inline std::string IronSourceAppId;
    // The AppLovin SDK key, a credential.
    static inline std::string AppLovinSdkKey;
    static inline std::string SmartlookProjectKey;
    static inline std::int32_t levelToPopRateUs = 10;
    // The legal pages the consent prompt and the home scene link to; empty shows the game's own.
    static inline std::string PrivacyPolicyUrl{kDefaultPrivacyPolicyUrl};
    static inline std::string TermsOfUseUrl{kDefaultTermsOfUseUrl};
    // The link a share posts: the store page through the install-attribution redirect.
    static inline std::string ShareLink{kDefaultShareLink};
    // The credit lines of the settings popup's About box, before its version line.
    static inline std::string AboutCredits{kDefaultAboutCredits};
    // "market://details?id=" + PackageName.
    static inline std::string storeLink{"market://details?id=" + PackageName};
    // Time-outs of every HTTP exchange, in milliseconds. One below kMinHttpTimeoutMs (0 would
    // mean no limit at all) falls back to its default with an error in the engine log.
    static constexpr std::int32_t kMinHttpTimeoutMs = 100;
    static inline std::int32_t HttpConnectTimeoutMs = 10'000;
    static inline std::int32_t HttpTimeoutMs = 30'000;
    // The largest answer body taken, compressed or decompressed; a larger one fails the exchange.
    static inline std::int32_t HttpMaxBodyBytes = 4 << 20;
    // How long the exchanges still in flight may take to end when the program leaves, before
    // they are cancelled.
    static inline std::int32_t HttpExitGraceMs = 2'000;
    // Turns the services' diagnostic log on (standard error).
    static inline bool DevelopmentLog = false;
    // What the push-messaging stand-in reports for its dependency check.
    static inline std::string FirebaseDependencyStatus = "Available";
    // Whether the game runs its ad mediation; off, every level exit goes straight on and no
    // rewarded video is offered.
    static inline bool AdsEnabled = true;
    // How long an ad network may take to answer a load before it counts as failed for the
    // waterfall pass, in milliseconds.
    static inline std::int32_t AdLoadTimeoutMs = 30'000;
    // The simulated ad network of the desktop: the share of loads that fill (0 to 1, as text),
    // the time a load takes to answer and the error text of a load that does not fill.
    static inline std::string AdsSimFill = "1";
    static inline std::int32_t AdsSimLatencyMs = 300;
    static inline std::string AdsSimError = "No fill";
    // For trying a notched screen on the desktop: the safe area's insets from the window's edges,
    // "left,top,right,bottom" in pixels; empty for none (the desktop's own).
    static inline std::string SafeAreaInsets;

    // Resets to the defaults, then applies the resource "environment", the user's file and the
    // process environment. A user file that cannot be read is reported to the engine log and
    // skipped; a shipped resource that cannot be read throws engine::JsonError.
    static void Load(const engine::Resources& resources);

    // Back to the built-in defaults (no server set). For tests, with Apply or Set after it.
    static void Reset();

    // Applies a JSON object keyed by setting names; unknown keys are ignored. Throws
    // engine::JsonError naming the key of a value of the wrong type.
    static void Apply(std::string_view jsonObject);

    // Sets one setting from its text form, as an environment variable would. False when the
    // name is unknown or the text does not fit the setting's type.
    static bool Set(std::string_view name, std::string_view text);

    // The named settings as a JSON object that Apply reads back; unknown names are left out.
    static std::string Write(const std::vector<std::string_view>& names);

    // $XDG_CONFIG_HOME/gemwick/environment.json, or $HOME/.config/gemwick/environment.json.
    // Empty when neither variable is set.
    static std::filesystem::path UserFilePath();

private:
    // Rebuilds the values made from others and passes the log switch on.
    static void Derive();
};

}  // namespace Tandry
