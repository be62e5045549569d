/*
 * Checks the operating system version parser and the tablet rule through overloads that take their
 * inputs as arguments, so tables can cover the edges without a device. The last test calls the
 * overloads without arguments, which get the same inputs from the current Platform, filled here
 * from in-memory settings.
 */
#include "services/DeviceUtility.h"

#include <gtest/gtest.h>

#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/testing/TestWorld.h"

namespace Tandry::Utils {
namespace {

// Reading stops at the first character that is not a digit, so 7.1.2 gives 7 and the later API-25
// is never reached. Text without digits gives 0.
TEST(DeviceUtility, OsVersionIsTheFirstRunOfDigits) {
    struct Case {
        std::string_view description;
        std::int32_t version;
    };
    const Case cases[] = {
        {"Android OS 10 / API-29 (QKQ1.190910.002)", 10},
        {"Android OS 7.1.2 / API-25", 7},
        {"iOS 16.4", 16},
        {"Linux 6.1.0-18-amd64", 6},
        {"Android OS", 0},
        {"", 0},
        {"Build 99999999999999999999", 0},  // does not fit: 0, not a wrapped number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceUtility::GetOSVersion(c.description), c.version) << c.description;
    }
}

// The diagonal in inches is the pixel diagonal divided by the density: 1280x800 has about 1509
// pixels, and 1509 / 213 is about 7.1. Both limits must be met, and only on the two mobile
// platforms.
TEST(DeviceUtility, TabletNeedsALongSideOf800AndADiagonalOf6Point5Inches) {
    struct Case {
        std::string_view platform;
        int width;
        int height;
        float dpi;
        bool tablet;
    };
    const Case cases[] = {
        {"Android", 1280, 800, 213, true},    // about 7.1 inches
        {"Android", 2400, 1080, 400, true},   // about 6.6 inches
        {"Android", 1920, 1080, 440, false},  // about 5.0 inches
        {"iOS", 2048, 1536, 264, true},
        {"Android", 1024, 600, 0, true},      // no density: the diagonal is endless
        {"Android", 799, 600, 0, false},      // the long side decides first
        {"Linux", 2560, 1440, 96, false},     // neither Android nor iOS
        {"Android", 800, 480, 120, true},     // exactly 800 counts, 7.8 inches
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceUtility::IsTablet(c.platform, c.width, c.height, c.dpi), c.tablet)
            << c.platform << " " << c.width << "x" << c.height << " at " << c.dpi;
    }
}

TEST(DeviceUtility, AsksTheCurrentPlatform) {
    // Asked before this test builds a Platform, so the name does not depend on the settings below.
    EXPECT_EQ(DeviceUtility::GetOSName(), "Android");
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    settings.SetString(engine::Platform::kOperatingSystemKey, "Android OS 12 / API-31");
    settings.SetString(engine::Platform::kPlatformNameKey, "Android");
    settings.SetInt(engine::Platform::kScreenWidthKey, 1280);
    settings.SetInt(engine::Platform::kScreenHeightKey, 800);
    settings.SetFloat(engine::Platform::kScreenDpiKey, 213);
    engine::Platform platform(world, settings);
    // Constructing a Platform makes it the current one. The calls below take no arguments and
    // would otherwise not see these settings, so the test stops here if that fails.
    ASSERT_EQ(engine::Platform::current(), &platform);
    EXPECT_EQ(DeviceUtility::GetOSVersion(), 12);
    EXPECT_TRUE(DeviceUtility::IsTablet());
}

}  // namespace
}  // namespace Tandry::Utils
