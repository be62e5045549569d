/*
 * Checks how a BI record gets its constant members, how two records merge and how one becomes
 * JSON. The fixture's tests write platform settings first and only then start a FrameworkLaunch on
 * them, whose world the constants are read from. The merge and JSON tests need no launch. They
 * rest on the difference between a member that was never set and one set to an empty text, which
 * ToJson no longer shows for unset members.
 */
#include "tests/support/BootFixture.h"

#include <gtest/gtest.h>

#include "analytics/BIEventArgs.h"
#include "engine/Platform.h"

namespace {

using Tandry::Services::BI::BIEventArgs;
using Gemwick::Testing::FrameworkLaunch;
using Gemwick::Testing::FrameworkTest;

struct BIConstantValues : FrameworkTest {
    // A tablet that says it runs Android 10.
    void PoseAsTablet() {
        settings.SetString(engine::Platform::kPlatformNameKey, "Android");
        settings.SetString(engine::Platform::kOperatingSystemKey, "Android OS 10 / API-29");
        settings.SetString(engine::Platform::kDeviceModelKey, "Pixel Tablet");
        settings.SetString(engine::Platform::kProductNameKey, "Gemwick");
        settings.SetString(engine::Platform::kCompanyNameKey, "Tandry");
        settings.SetString(engine::Platform::kVersionKey, "1.4.2");
        settings.SetString(engine::Platform::kApplicationIdentifierKey, "com.gemwick.puzzle");
        settings.SetInt(engine::Platform::kScreenWidthKey, 1600);
        settings.SetInt(engine::Platform::kScreenHeightKey, 2560);
        settings.SetFloat(engine::Platform::kScreenDpiKey, 320.0f);
    }
};

TEST_F(BIConstantValues, ComeFromTheDeviceAndTheStoredExperiments) {
    PoseAsTablet();
    FrameworkLaunch launch(settings, clock, config);
    // Both lists are given out of alphabetical order, so the expected abTest text shows sorting by
    // name within each: alpha before zeta, delay before price.
    launch.root().gameData()->abTestBools = {{"zeta", true}, {"alpha", false}};
    launch.root().gameData()->abTestFloats = {{"price", 0.5f}, {"delay", 12.0f}};

    const BIEventArgs e = BIEventArgs::WithConstantArgs(launch.world());
    EXPECT_EQ(e.version, "1.4.2");
    EXPECT_EQ(e.game, "Gemwick_Android");
    EXPECT_EQ(e.domain, "com.gemwick.puzzle");
    EXPECT_EQ(e.studio, "Tandry");
    EXPECT_EQ(e.device, "t");
    // Only the first number of the system text is kept: "Android OS 10 / API-29" gives 10, and
    // "Linux 6.1.0-18-amd64" in the next test gives 6.
    EXPECT_EQ(e.os, "Android_10");
    EXPECT_EQ(e.browser, "Pixel Tablet");
    // Flags come before numbers whatever their names, and each entry ends with a newline, the last
    // one too. 12.0f is written without a fraction.
    EXPECT_EQ(e.abTest, "alpha_False\nzeta_True\ndelay_12\nprice_0.5\n");
    // A first launch has no geo record yet.
    EXPECT_EQ(e.country, "");
    EXPECT_FALSE(e.name);
    EXPECT_FALSE(e.level);
    EXPECT_EQ(e.counter, -1.0f);
}

TEST_F(BIConstantValues, NameTheDesktopTheGameRunsOn) {
    settings.SetString(engine::Platform::kPlatformNameKey, "Linux");
    settings.SetString(engine::Platform::kOperatingSystemKey, "Linux 6.1.0-18-amd64");
    settings.SetString(engine::Platform::kProductNameKey, "Gemwick");
    FrameworkLaunch launch(settings, clock, config);

    const BIEventArgs e = BIEventArgs::WithConstantArgs(launch.world());
    EXPECT_EQ(e.game, "Gemwick_Linux");
    EXPECT_EQ(e.os, "Linux_6");
    EXPECT_EQ(e.device, "m");
}

TEST(BIEventArgsMerge, TakesEveryMemberTheRecordSetAndTheCounterAlwaysFromIt) {
    BIEventArgs globals;
    globals.counter = 9.0f;
    globals.vertical = "games";
    globals.level = "3";
    globals.country = "DE";
    BIEventArgs own;
    own.level = "";
    own.param1 = "x";
    const BIEventArgs merged = BIEventArgs::Merge(own, globals);
    // The record never set its counter, yet its default of -1 still replaces the 9 of the globals.
    EXPECT_EQ(merged.counter, -1.0f);
    EXPECT_EQ(merged.vertical, "games");
    // Set to "" is set: the record's empty level wins.
    EXPECT_EQ(merged.level, "");
    EXPECT_EQ(merged.country, "DE");
    EXPECT_EQ(merged.param1, "x");
    EXPECT_FALSE(merged.param2);
}

TEST(BIEventArgsJson, EscapesTextsAndReplacesInvalidUtf8) {
    BIEventArgs e;
    e.counter = 0.25f;
    e.param1 = "a\"b\\c\n\x01";
    e.param2 = "caf\xC3\xA9";
    // The byte FF cannot occur in UTF-8. It becomes EF BF BD, the replacement character U+FFFD,
    // and the text after it is kept.
    e.param3 = "bad\xFF!";
    const std::string json = e.ToJson();
    EXPECT_TRUE(json.starts_with(R"({"counter":0.25,"vertical":"",)")) << json;
    EXPECT_NE(json.find(R"("param1":"a\"b\\c\n\u0001")"), std::string::npos) << json;
    EXPECT_NE(json.find("\"param2\":\"caf\xC3\xA9\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"param3\":\"bad\xEF\xBF\xBD!\""), std::string::npos) << json;
    EXPECT_TRUE(json.ends_with(R"("scenarioId":"","scenarioAbTestId":""})")) << json;
}

}  // namespace
