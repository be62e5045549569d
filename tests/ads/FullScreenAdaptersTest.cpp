/*
 * Runs one set of checks over a table of interstitial and rewarded adapters, each against its
 * simulated network. A FullScreenCase row says how to build the provider and where its network
 * differs from the others, and the tests derive their expectations from that row. Loaded() sets
 * the fill, builds and watches a provider, searches, and lets RunNetworks deliver the answer. The
 * tests then act as the player through the network and compare the recorded steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "ads/providers/AdMobAdapters.h"
#include "ads/providers/AppLovinAdapters.h"
#include "ads/providers/AudienceNetworkAdapters.h"
#include "ads/providers/IronSourceAdapters.h"
#include "ads/providers/MoPubAdapters.h"
#include "tests/ads/NetworkFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using namespace Providers;
using Networks::SimulatedNetwork;
using Steps = std::vector<std::string>;

// AppLovin delivers its events as text to a receiver found by name, so the name set here and the
// one registered must be the same string.
void ListenToAppLovin() {
    Networks::AppLovin::SetEventReceiverObject("Tandry");
    Networks::AppLovin::RegisterReceiver("Tandry", [](const std::string& text) {
        ::AppLovinEventDispatcher::onAppLovinEventReceived(text);
    });
}

// One interstitial or rewarded adapter and how its network behaves.
struct FullScreenCase {
    const char* name;
    std::function<std::shared_ptr<BasicProvider>()> make;
    // A function rather than a reference, so that building the static table does not touch any
    // network; it is called when a test needs it.
    SimulatedNetwork& (*network)();
    // The load failure's text when the network has nothing.
    std::string noFill;
    bool rewarded;
    // Show() refused while the ad still loads: the ad destroys itself, or stays as it is.
    bool destroysWhenRefused;
    // A rewarded ad closed before its end still grants the reward.
    bool grantsOnEveryClose = false;
    // The network holds its ads before any load (IronSource fetches rewarded videos itself).
    std::function<void(bool fills)> stock = nullptr;
};

// Named by the adapter in test output, not by the bytes of the record.
void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }

// The tag's unit is derived from the type: "Admob" gives "unit-Admob". The lambda keeps just the
// pointer, so adType has to outlive it, as the string literals in the table do.
template <class Provider>
std::function<std::shared_ptr<BasicProvider>()> Make(const char* adType) {
    return [adType] { return std::make_shared<Provider>(NetworkTag(adType, std::string("unit-") + adType)); };
}

// Kept apart from Make because these providers take a second constructor argument, null here.
template <class Provider>
std::function<std::shared_ptr<BasicProvider>()> MakeAudience() {
    return [] { return std::make_shared<Provider>(NetworkTag("Facebook", "unit-Facebook"), nullptr); };
}

// The fields are positional and trailing ones fall back to their defaults. AudienceNetworkRewarded
// goes one further to set grantsOnEveryClose, and IronSourceRewarded has to spell that one out as
// false to reach stock.
const FullScreenCase kCases[] = {
    {"AdMobInterstitial", Make<AdMobInterstitialAdsProvider>("Admob"), &Networks::AdMobSdk::network, "No fill", false, false},
    {"AdMobRewarded", Make<AdMobRewardedAdsProvider>("Admob"), &Networks::AdMobSdk::network, "No fill", true, false},
    {"AudienceNetworkInterstitial", MakeAudience<AudienceNetworkInterstitialAdsProvider>(),
     &Networks::AudienceNetworkSdk::network, "No fill", false, false},
    {"AudienceNetworkRewarded", MakeAudience<AudienceNetwrokRewardedAdsProvider>(), &Networks::AudienceNetworkSdk::network,
     "No fill", true, false, true},
    {"IronSourceInterstitial", Make<IronSourceInterstitialAdsProvider>("IronSource"), &Networks::IronSource::network,
     "Code: 509, Description: No ads to show", false, false},
    {"IronSourceRewarded", Make<IronSourceRewardedAdsProvider>("IronSource"), &Networks::IronSource::network,
     "No rewarded ad from IS, invoking load error", true, true, false,
     [](bool fills) { Networks::IronSource::SetRewardedVideoAvailable(fills); }},
    {"AppLovinInterstitial", Make<AppLovinInterstitialAdsProvider>("AppLovin"), &Networks::AppLovin::network,
     "AppLovin does not support error message", false, true},
    {"AppLovinRewarded", Make<AppLovinRewardedAdsProvider>("AppLovin"), &Networks::AppLovin::network,
     "AppLovin does not support error message", true, true},
    {"MoPubInterstitial", Make<MoPubInterstitialAdsProvider>("MoPub"), &Networks::MoPub::network, "No ads found.", false, true},
    {"MoPubRewarded", Make<MoPubRewardedAdsProvider>("MoPub"), &Networks::MoPub::network, "No ads found.", true, true},
};

class FullScreenAdapters : public NetworkTest, public testing::WithParamInterface<FullScreenCase> {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ListenToAppLovin();
        // Fills by default, for the test that searches without going through Loaded().
        network().Configure({1.0f, 0, ""});
    }

    SimulatedNetwork& network() const { return GetParam().network(); }
    void Stock(bool fills) const {
        if (GetParam().stock) GetParam().stock(fills);
    }

    // A provider watched by `recorder` whose load has answered with an ad (or not).
    std::shared_ptr<BasicProvider> Loaded(AdRecorder& recorder, bool fills) {
        network().Configure({fills ? 1.0f : 0.0f, 0, ""});
        // Has to come before the search: a stocked network can answer inside SearchForAd itself.
        // For rows without a stock function this does nothing.
        Stock(fills);
        auto provider = GetParam().make();
        // Watching starts before the search, since "sent", and for a stocked network "loaded", are
        // raised during it.
        recorder.Watch(*provider);
        provider->SearchForAd();
        RunNetworks();
        return provider;
    }
};

TEST_P(FullScreenAdapters, AFilledAdShowsOpensAndClosesWithItsRewardWhenWatchedToTheEnd) {
    AdRecorder recorder;
    const auto provider = Loaded(recorder, true);
    ASSERT_EQ(recorder.loaded.size(), 1u) << testing::PrintToString(recorder.steps);
    EXPECT_FALSE(provider->IsSearching());
    const auto ad = recorder.loaded[0];
    ASSERT_TRUE(ad->Show());
    // Delivers the opening, so that the player acts on an ad that is already playing.
    RunNetworks();
    EXPECT_TRUE(ad->IsPlaying());
    network().PlayerClicks();
    network().PlayerWatchesToTheEnd();
    network().PlayerCloses();
    RunNetworks();
    Steps expected{"loaded", "sent", "open", "click"};
    // A stocked network answers before the send is announced, so "loaded" stays first there; for
    // the others the two are swapped. AdMobRewarded thus expects sent, loaded, open, click,
    // action, close.
    if (!GetParam().stock) std::swap(expected[0], expected[1]);
    if (GetParam().rewarded) expected.push_back("action");
    expected.push_back("close");
    EXPECT_EQ(recorder.steps, expected);
    EXPECT_TRUE(std::static_pointer_cast<BasicAd>(ad)->IsDestroyed());
}

using RewardedAdapters = FullScreenAdapters;

// RewardedAdapters is another name for the same fixture class, which gives these tests a suite of
// their own, run with the rewarded rows only.
TEST_P(RewardedAdapters, ClosedBeforeItsEndGrantsOnlyWhereTheNetworkSaysSo) {
    AdRecorder recorder;
    const auto provider = Loaded(recorder, true);
    ASSERT_EQ(recorder.loaded.size(), 1u);
    ASSERT_TRUE(recorder.loaded[0]->Show());
    RunNetworks();
    network().PlayerCloses();
    RunNetworks();
    // A reward comes right before the close: in sent, loaded, open, action, close it is at index 5
    // - 2 = 3. The size check keeps the unsigned subtraction from wrapping on a short list.
    const bool granted = recorder.steps.size() >= 2 && recorder.steps[recorder.steps.size() - 2] == "action";
    EXPECT_EQ(granted, GetParam().grantsOnEveryClose) << testing::PrintToString(recorder.steps);
    EXPECT_EQ(recorder.Last(), "close");
}

TEST_P(FullScreenAdapters, ALoadWithoutFillFailsWithTheNetworksText) {
    AdRecorder recorder;
    const auto provider = Loaded(recorder, false);
    ASSERT_FALSE(recorder.steps.empty());
    // Searched for in the whole list rather than read from its end, because an answer given during
    // the search can precede "sent".
    EXPECT_NE(std::find(recorder.steps.begin(), recorder.steps.end(), "error: " + GetParam().noFill), recorder.steps.end())
        << testing::PrintToString(recorder.steps);
    EXPECT_TRUE(recorder.loaded.empty());
    EXPECT_FALSE(provider->IsSearching());
}

TEST_P(FullScreenAdapters, AShowRefusedDestroysTheAdOnlyWhereTheNetworkDoes) {
    AdRecorder recorder;
    std::shared_ptr<IAd> sent;
    Stock(true);
    auto provider = GetParam().make();
    recorder.Watch(*provider);
    // Takes the ad from the send, as the recorder has no loaded ad while the load is outstanding.
    // Loaded() is no use here: it would run the load to its end.
    Subscription keep = provider->OnAdSent.Subscribe([&](const IAdsProvider&, const AdEventArgs& e) { sent = e.ad; });
    provider->SearchForAd();
    ASSERT_NE(sent, nullptr);
    // Refused while its load is outstanding; the IronSource video, loaded at once, is refused
    // once the network no longer has it.
    Stock(false);
    EXPECT_FALSE(sent->Show());
    EXPECT_EQ(std::static_pointer_cast<BasicAd>(sent)->IsDestroyed(), GetParam().destroysWhenRefused);
    // Delivers the outstanding answer while the provider and the recorder still exist.
    RunNetworks();
}

// Becomes the last part of the test's name, so each row's name must be unique and made of letters,
// digits or underscores.
std::string CaseName(const testing::TestParamInfo<FullScreenCase>& info) { return info.param.name; }

std::vector<FullScreenCase> RewardedCases() {
    std::vector<FullScreenCase> cases;
    for (const FullScreenCase& c : kCases) {
        if (c.rewarded) cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryNetwork, FullScreenAdapters, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryNetwork, RewardedAdapters, testing::ValuesIn(RewardedCases()), CaseName);

}  // namespace
}  // namespace Tandry::Ads::Testing
