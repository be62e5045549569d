/*
 * Exercises the static settings of Environment: their defaults, JSON applied over them, single
 * values set from text, and the full load. Load works in layers, from the shipped resource to the
 * user's file to environment variables, and a later layer wins for each key it names. Some
 * addresses are derived from other settings and follow whichever value won. The settings are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "services/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/JsonError.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Tandry {
namespace {

// Sets an environment variable for the length of a test.
class ScopedVariable {
public:
    // The old value is copied into a string before setenv, because the pointer getenv returns may
    // not survive the change. The name is kept as a bare pointer, so it must outlive the object,
    // as a literal does.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was absent is removed again rather than left empty, since programs can tell
    // the two apart.
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string.
    std::optional<std::string> old_;
};

// Reset runs before as well as after, so a test neither sees values left by other code nor leaves
// its own behind.
class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override { Environment::Reset(); }
    void TearDown() override { Environment::Reset(); }
};

TEST_F(EnvironmentTest, DefaultsNameNoServer) {
    EXPECT_EQ(Environment::ProxyServerUrl, "");
    EXPECT_EQ(Environment::BIServerUrl, "");
    EXPECT_EQ(Environment::MessagesServerUrl, "");
    EXPECT_EQ(Environment::kibana_Path, "");
    EXPECT_EQ(Environment::MessagesServerBasicAuthToken, "");
    EXPECT_EQ(Environment::BIVertical, "games");
    EXPECT_EQ(Environment::AppName, "Plinkaroo");
    EXPECT_EQ(Environment::ScenarioTreeDefaultResourceName, "provider_tiers_p");
    EXPECT_EQ(Environment::FacebookTrackAppOpenDays, (std::vector<std::int32_t>{1, 3, 7, 30}));
    EXPECT_EQ(Environment::TrackLevelsReach, (std::vector<std::int32_t>{1, 5, 10, 20, 50, 100}));
    EXPECT_EQ(Environment::RewardedProviderOverridingInterstitials,
              (std::vector<std::string>{"Admob", "Facebook", "MoPub"}));
    EXPECT_EQ(Environment::levelToPopRateUs, 10);
    EXPECT_EQ(Environment::storeLink, "market://details?id=com.gemwick.puzzle");
    EXPECT_EQ(Environment::HttpConnectTimeoutMs, 10'000);
    EXPECT_EQ(Environment::HttpTimeoutMs, 30'000);
    EXPECT_TRUE(Environment::AllowDroneBooster);
    EXPECT_FALSE(Environment::IsDevelopmentEnv);
}

// The proxy address is its base plus "campaigns/" and the game id, while the message path adds
// "/api/message/" to a base without a final slash. Changing the package name also rewrites both
// store links. The unknown key is ignored, not an error.
TEST_F(EnvironmentTest, ServerAddressesAreBuiltFromTheirBaseUrls) {
    Environment::Apply(R"({"GameId": "0123456789abcdef01234567", "ProxyServerBaseUrl": "http://proxy.test/",
                           "MessagesServerUrl": "http://messages.test", "PackageName": "org.example.match",
                           "Unknown": 3})");
    EXPECT_EQ(Environment::ProxyServerUrl, "http://proxy.test/campaigns/0123456789abcdef01234567");
    EXPECT_EQ(Environment::kibana_Path, "http://messages.test/api/message/");
    EXPECT_EQ(Environment::storeLink, "market://details?id=org.example.match");
    EXPECT_NE(Environment::FullStoreUrl.find("id=org.example.match"), std::string::npos);
}

// The error carries the key as its path, so a bad entry in a long configuration can be found.
// Returning without an exception counts as a failure.
TEST_F(EnvironmentTest, AValueOfTheWrongTypeNamesItsKey) {
    try {
        Environment::Apply(R"({"HttpTimeoutMs": "soon"})");
        FAIL() << "no error";
    } catch (const engine::JsonError& error) {
        EXPECT_EQ(error.path(), "HttpTimeoutMs");
    }
}

// Set parses the text according to the setting's own type. Lists are split at commas and replace
// the old list, so "2,4,8" leaves three entries and "Admob" leaves one.
TEST_F(EnvironmentTest, TextFormsFitEachType) {
    EXPECT_TRUE(Environment::Set("IsDevelopmentEnv", "true"));
    EXPECT_TRUE(Environment::IsDevelopmentEnv);
    EXPECT_TRUE(Environment::Set("TrackLevelsReach", "2,4,8"));
    EXPECT_EQ(Environment::TrackLevelsReach, (std::vector<std::int32_t>{2, 4, 8}));
    EXPECT_TRUE(Environment::Set("RewardedProviderOverridingInterstitials", "Admob"));
    EXPECT_EQ(Environment::RewardedProviderOverridingInterstitials, (std::vector<std::string>{"Admob"}));
    EXPECT_TRUE(Environment::Set("HttpTimeoutMs", "250"));
    EXPECT_EQ(Environment::HttpTimeoutMs, 250);

    // The whole text must parse: "250ms" is refused although it starts with a number, and one bad
    // list entry refuses the list. A refused Set leaves the earlier value standing, hence 250
    // below.
    EXPECT_FALSE(Environment::Set("HttpTimeoutMs", "250ms"));
    EXPECT_FALSE(Environment::Set("TrackLevelsReach", "1,x"));
    EXPECT_FALSE(Environment::Set("AllowDroneBooster", "maybe"));
    EXPECT_FALSE(Environment::Set("NoSuchSetting", "1"));
    EXPECT_EQ(Environment::HttpTimeoutMs, 250);
    EXPECT_TRUE(Environment::AllowDroneBooster);
}

TEST_F(EnvironmentTest, LoadLayersResourceUserFileAndEnvironment) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    const auto config = std::filesystem::path(testing::TempDir()) / ("gemwick-env-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config / "gemwick");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // Load reads the file.
    std::ofstream(config / "gemwick" / "environment.json")
        << R"({"BIServerUrl": "http://bi.user", "MessagesServerUrl": "http://messages.user"})";
    // Points the user's configuration directory at the temporary one, so a real file on the
    // machine running the test is not read.
    ScopedVariable home("XDG_CONFIG_HOME", config.string());
    ScopedVariable messages("GEMWICK_MESSAGES_URL", "http://messages.env");
    ScopedVariable token("GEMWICK_MESSAGES_TOKEN", "dXNlcjpzZWNyZXQ=");
    // The text after the GEMWICK_ENV_ prefix is the setting's exact name, unlike the two dedicated
    // variables above.
    ScopedVariable generic("GEMWICK_ENV_levelToPopRateUs", "12");

    engine::Resources resources;
    // BIServerUrl is named again by the user's file and loses here; AppName is named by no later
    // layer and stays.
    resources.Add("environment", R"({"BIServerUrl": "http://bi.shipped", "AppName": "Shipped"})");
    Environment::Load(resources);
    EXPECT_EQ(Environment::AppName, "Shipped");
    EXPECT_EQ(Environment::BIServerUrl, "http://bi.user");
    EXPECT_EQ(Environment::MessagesServerUrl, "http://messages.env");
    // Derived from the variable's address, not the user file's, so it must be rebuilt after the
    // last layer.
    EXPECT_EQ(Environment::kibana_Path, "http://messages.env/api/message/");
    EXPECT_EQ(Environment::MessagesServerBasicAuthToken, "dXNlcjpzZWNyZXQ=");
    EXPECT_EQ(Environment::levelToPopRateUs, 12);
    std::filesystem::remove_all(config);
}

TEST_F(EnvironmentTest, TimeOutsTooShortToWorkFallBackToTheDefaultsWithALogLine) {
    std::vector<std::string> errors;
    engine::log::SetSink([&errors](engine::LogType, std::string_view line) { errors.emplace_back(line); });
    // 0 would give the HTTP client no limit at all, so leaving the program would wait for ever.
    ASSERT_TRUE(Environment::Set("HttpTimeoutMs", "0"));
    EXPECT_EQ(Environment::HttpTimeoutMs, 30'000);
    // 99 is one below the least connect time-out accepted. Each setting falls back to its own
    // default, not to the limit it missed.
    Environment::Apply(R"({"HttpConnectTimeoutMs": 99, "HttpExitGraceMs": -1})");
    EXPECT_EQ(Environment::HttpConnectTimeoutMs, 10'000);
    EXPECT_EQ(Environment::HttpExitGraceMs, 2'000);
    // Exactly 100 is accepted and logs nothing, which is why three errors are expected after four
    // attempts.
    ASSERT_TRUE(Environment::Set("HttpTimeoutMs", "100"));
    EXPECT_EQ(Environment::HttpTimeoutMs, 100);
    engine::log::SetSink({});
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Environment: HttpTimeoutMs of 0 is below 100; using 30000");
}

TEST_F(EnvironmentTest, AnUnreadableUserFileIsSkippedWithoutItsValues) {
    const auto config = std::filesystem::path(testing::TempDir()) / ("gemwick-bad-env-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config / "gemwick");
    // The token is well formed but shares the file with a time-out of the wrong type, so the test
    // can check that reporting the bad file does not print the token.
    std::ofstream(config / "gemwick" / "environment.json")
        << R"({"MessagesServerBasicAuthToken": "c2VjcmV0", "HttpTimeoutMs": "x"})";
    ScopedVariable home("XDG_CONFIG_HOME", config.string());
    std::string logged;
    // Lines are joined into one string, so the searches below cover everything that was logged.
    engine::log::SetSink([&logged](engine::LogType, std::string_view line) { logged += line; });

    Environment::Load(engine::Resources());
    // The sink refers to a local string, so it is removed before that string goes away.
    engine::log::SetSink({});
    EXPECT_NE(logged.find("skipped"), std::string::npos);
    EXPECT_EQ(logged.find("c2VjcmV0"), std::string::npos);
    EXPECT_EQ(Environment::HttpTimeoutMs, 30'000);
    EXPECT_EQ(Environment::ProxyServerUrl, "");  // the shipped file sets no server
    std::filesystem::remove_all(config);
}

}  // namespace
}  // namespace Tandry
