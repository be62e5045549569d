#include "ads/providers/AppLovinAdapters.h"

#include "services/Logger.h"

// The AppLovin network's event texts turned into the dispatcher's events: apart from the scene
// object, so that the texts can be read (and fuzzed) without the ads around them.

using Tandry::Utils::Logger;

namespace {

enum class Test { Contains, Equals };

struct Rule {
    Test test;
    std::string_view text;
    AppLovinEventDispatcher::Event* event;
};

// In the order the texts are tested: the first rule that holds raises its event.
const Rule kRules[] = {
    {Test::Contains, "DISPLAYEDINTER", &AppLovinEventDispatcher::OpenInterstitial},
    {Test::Contains, "HIDDENINTER", &AppLovinEventDispatcher::ClosedInterstitial},
    {Test::Contains, "LOADEDINTER", &AppLovinEventDispatcher::LoadInterstitialSuccess},
    {Test::Equals, "LOADINTERFAILED", &AppLovinEventDispatcher::LoadInterstitialFailure},
    {Test::Contains, "DISPLAYEDBANNER", &AppLovinEventDispatcher::BannerDisplayed},
    {Test::Contains, "OPENEDFULLSCREEN", &AppLovinEventDispatcher::BannerOpenedFullScreen},
    {Test::Contains, "CLOSEDFULLSCREEN", &AppLovinEventDispatcher::BannerClosedFullScreen},
    {Test::Equals, "LOADBANNERFAILED", &AppLovinEventDispatcher::BannerLoadFailure},
    {Test::Contains, "REWARDAPPROVED", &AppLovinEventDispatcher::RewardApproved},
    {Test::Contains, "USERCLOSEDEARLY", &AppLovinEventDispatcher::RewardClosedEarly},
    {Test::Contains, "DISPLAYEDREWARDED", &AppLovinEventDispatcher::OpenRewarded},
    {Test::Contains, "HIDDENREWARDED", &AppLovinEventDispatcher::ClosedRewarded},
    {Test::Contains, "LOADEDREWARDED", &AppLovinEventDispatcher::LoadRewardedSuccess},
    {Test::Equals, "LOADREWARDEDFAILED", &AppLovinEventDispatcher::LoadRewardedFailure},
    {Test::Equals, "CLICKED", &AppLovinEventDispatcher::ClickedAd},
};

}  // namespace

void AppLovinEventDispatcher::onAppLovinEventReceived(std::string_view ev) {
    Logger::LogFormat("AppLovinEventDispatcher.onAppLovinEventReceived Event recieved {0}", ev);
    for (const Rule& rule : kRules) {
        const bool holds = rule.test == Test::Equals ? ev == rule.text : ev.find(rule.text) != std::string_view::npos;
        if (holds) {
            rule.event->Raise();
            return;
        }
    }
}

void AppLovinEventDispatcher::ClearForTests() {
    for (const Rule& rule : kRules) {
        rule.event->Clear();
    }
}

