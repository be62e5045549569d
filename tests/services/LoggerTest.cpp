/*
 * Checks that the logger writes to standard error only while the DevelopmentLog setting is on, and
 * that it fills numbered placeholders. The setting is process-wide state, so the test resets
 * Environment at both ends; otherwise a later test could start with logging on.
 */
#include "services/Logger.h"

#include <gtest/gtest.h>

#include "services/Environment.h"

namespace Tandry::Utils {
namespace {

TEST(Logger, SilentUnlessTheDevelopmentSettingIsOn) {
    Environment::Reset();
    testing::internal::CaptureStderr();
    Logger::Log("ProxyService.GetDataAsync start");
    Logger::LogErrorFormat("AdMobInterstitialAd.OnAdFailedToLoad {0}", "No fill");
    Logger::LogLevelFormat("{0}/{1}", LogLevel::WARN, 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_TRUE(Environment::Set("DevelopmentLog", "true"));
    testing::internal::CaptureStderr();
    Logger::LogFormat("RewardedAdsManager.SearchForAds Found {0} providers in tier {1}.", 2, 1);
    Logger::LogWarn("careful");
    // Placeholders go by number, not position: {1} takes the second argument, so the line reads "b
    // before a".
    Logger::LogErrorFormat("{1} before {0}", "a", "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TANDRY.UTILS.LOGGER::INFO RewardedAdsManager.SearchForAds Found 2 providers in tier 1.\n"
              "TANDRY.UTILS.LOGGER::WARN careful\n"
              "TANDRY.UTILS.LOGGER::ERROR b before a\n");
    Environment::Reset();
    EXPECT_FALSE(Logger::IsEnabled());
}

}  // namespace
}  // namespace Tandry::Utils
