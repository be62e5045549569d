/*
 * Checks banner adapters against simulated networks, and the dispatcher that turns AppLovin texts
 * into events. A parameterized suite runs one life cycle and one failed load per network, taking
 * what differs between networks from a table. The remaining tests pin rules of single networks:
 * how positions are mapped, which sizes are accepted, when a banner counts as open, and which text
 * raises which event. In the banner tests a network's answers arrive only when RunNetworks() is
 * called, so its place between the steps decides what has been observed so far.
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
#include "tests/ads/NetworkFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using namespace Providers;
using Networks::IronSource;

// One row of the suite. It holds functions rather than objects because the table is built during
// static initialization, while providers and networks are wanted only once a test is running.
struct BannerCase {
    const char* name;
    std::function<std::shared_ptr<BasicProvider>()> make;
    Networks::SimulatedNetwork& (*network)();
    // Whether the network's banner is on screen.
    std::function<bool(const IAd&)> visible;
};

// GoogleTest finds this by argument-dependent lookup and prints the adapter's name instead of the
// record's bytes.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

// The visible functions cast without a check, so a row may only be given ads made by its own
// provider. IronSource ignores the ad and asks the network, which tracks its banner's visibility
// itself.
const BannerCase kBanners[] = {
    {"AdMob",
     [] { return std::make_shared<AdMobBannerAdsProvider>(NetworkTag("Admob", "b"), 320, 50, false, AdPosition::Bottom); },
     &Networks::AdMobSdk::network,
     [](const IAd& ad) { return static_cast<const AdMobBannerAd&>(ad).bannerView()->visible(); }},
    {"AudienceNetwork",
     [] { return std::make_shared<AudienceNetworBannerAdsProvider>(NetworkTag("Facebook", "b"), 320, 50, AdPosition::Bottom, nullptr); },
     &Networks::AudienceNetworkSdk::network,
     [](const IAd& ad) { return static_cast<const AudienceNetworkBannerAd&>(ad).bannerView()->visible(); }},
    {"IronSource",
     [] { return std::make_shared<IronSourceBannerAdsProvider>(NetworkTag("IronSource", "b"), 320, 50, true, AdPosition::Bottom); },
     &Networks::IronSource::network, [](const IAd&) { return IronSource::bannerVisible(); }},
};

class BannerAdapters : public NetworkTest, public testing::WithParamInterface<BannerCase> {};

TEST_P(BannerAdapters, ABannerLoadsHiddenShowsOnRequestAndClosesOnceWhenDestroyed) {
    AdRecorder recorder;
    const auto provider = GetParam().make();
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 1u) << testing::PrintToString(recorder.steps);
    // The shared pointer keeps the ad object valid for the checks made after Destroy().
    const auto ad = std::static_pointer_cast<BannerAd>(recorder.loaded[0]);
    EXPECT_FALSE(GetParam().visible(*ad));

    EXPECT_TRUE(ad->Show());
    RunNetworks();
    EXPECT_TRUE(GetParam().visible(*ad));
    // The click is only recorded once RunNetworks() delivers it, and it needs a banner that is
    // already showing.
    GetParam().network().PlayerClicks();
    RunNetworks();
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"sent", "loaded", "open", "click"}));

    // The teardown of a shown banner closes it, then releases it twice; the second release
    // finds nothing left.
    ad->Destroy();
    RunNetworks();
    EXPECT_EQ(recorder.Last(), "close");
    // Last() would also be satisfied by two closes in a row; the count rules that out.
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), "close"), 1);
    // Asked of the ad and then of the network, so neither side may still believe the banner is up.
    // The ad's view is still read here, after its destruction.
    EXPECT_FALSE(GetParam().visible(*ad));
    EXPECT_FALSE(GetParam().network().showing());
}

TEST_P(BannerAdapters, ABannerWithoutFillFails) {
    GetParam().network().Configure({0.0f, 0, "nothing today"});
    AdRecorder recorder;
    const auto provider = GetParam().make();
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    // Stops the test here when no answer was recorded, since the next line indexes the second
    // step.
    ASSERT_EQ(recorder.steps.size(), 2u);
    // Searches instead of comparing, because the recorder puts "error: " in front and an adapter
    // may wrap the network's text in more of its own.
    EXPECT_NE(recorder.steps[1].find("nothing today"), std::string::npos) << recorder.steps[1];
}

// The names become part of the test names, so they must be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(EveryNetwork, BannerAdapters, testing::ValuesIn(kBanners),
                         [](const testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

// AdMob has a counterpart for each named position. For IronSource the corners collapse to their
// edge, so TopRight becomes TOP, and Center goes to BOTTOM. The last row casts 7, which is none of
// the positions named above it, and pins the fallback to the bottom on both networks.
TEST(BannerPositions, EachNetworkPlacesOurPositionsOnItsOwn) {
    using AdMob = Networks::AdMobAdPosition;
    using Iron = Networks::IronSourceBannerPosition;
    struct Case {
        AdPosition position;
        AdMob adMob;
        Iron ironSource;
    };
    const Case cases[] = {
        {AdPosition::Top, AdMob::Top, Iron::TOP},
        {AdPosition::Bottom, AdMob::Bottom, Iron::BOTTOM},
        {AdPosition::TopLeft, AdMob::TopLeft, Iron::TOP},
        {AdPosition::TopRight, AdMob::TopRight, Iron::TOP},
        {AdPosition::BottomLeft, AdMob::BottomLeft, Iron::BOTTOM},
        {AdPosition::BottomRight, AdMob::BottomRight, Iron::BOTTOM},
        {AdPosition::Center, AdMob::Center, Iron::BOTTOM},
        {static_cast<AdPosition>(7), AdMob::Bottom, Iron::BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        EXPECT_EQ(AdMobBannerAd::NetworkPosition(c.position), c.adMob);
        EXPECT_EQ(IronSourceBannerAd::NetworkPosition(c.position), c.ironSource);
    }
}

using AudienceNetworkBanner = NetworkTest;

// Runs each size and position through a real provider and checks both outcomes: an accepted banner
// gets a view of the matching size and loads, while a refused one has no view and leaves nothing
// queued at the network.
TEST_F(AudienceNetworkBanner, TakesOnlyItsSizesAndPositions) {
    using Size = Networks::AudienceNetworkAdSize;
    struct Case {
        int width;
        int height;
        AdPosition position;
        std::string rejection;  // empty when accepted
        // Read only for accepted rows; in a refused row it is a filler.
        Size size;
    };
    const std::string badPosition = "AudienceNetwork Banners can only be positioned at the Bottom or Top";
    const std::string badSize = "AudienceNetwork Banners can only be of width 320 and height of 50/90/250";
    // The last row breaks both rules, with height 100 and position TopLeft, and expects the
    // position text: position is judged before size.
    const Case cases[] = {
        {320, 50, AdPosition::Bottom, "", Size::BANNER_HEIGHT_50},
        {320, 90, AdPosition::Top, "", Size::BANNER_HEIGHT_90},
        {320, 250, AdPosition::Bottom, "", Size::RECTANGLE_HEIGHT_250},
        {320, 100, AdPosition::Bottom, badSize, Size::BANNER_HEIGHT_50},
        {300, 50, AdPosition::Top, badSize, Size::BANNER_HEIGHT_50},
        {320, 50, AdPosition::Center, badPosition, Size::BANNER_HEIGHT_50},
        {320, 100, AdPosition::TopLeft, badPosition, Size::BANNER_HEIGHT_50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << static_cast<int>(c.position));
        // Each row starts from fresh networks, so the pending() check below counts only what this
        // row queued.
        ResetNetworks(true);
        const auto provider = std::make_shared<AudienceNetworBannerAdsProvider>(NetworkTag("Facebook", "b"), c.width, c.height,
                                                                                c.position, nullptr);
        AdRecorder recorder;
        recorder.Watch(*provider);
        std::shared_ptr<AudienceNetworkBannerAd> ad;
        // The ad is taken from the sent event because a refused ad never reaches recorder.loaded.
        // The subscription must precede SearchForAd(), which raises the event before it returns.
        Subscription sent = provider->OnAdSent.Subscribe([&](const IAdsProvider&, const AdEventArgs& e) {
            ad = std::static_pointer_cast<AudienceNetworkBannerAd>(e.ad);
        });
        provider->SearchForAd();
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->rejection(), c.rejection);
        if (c.rejection.empty()) {
            ASSERT_NE(ad->bannerView(), nullptr);
            EXPECT_EQ(ad->bannerView()->size(), c.size);
            RunNetworks();
            EXPECT_EQ(recorder.Last(), "loaded");
        } else {
            // Refused, nothing is loaded and the provider answers at once, so its tier goes on.
            EXPECT_EQ(ad->bannerView(), nullptr);
            // The error comes before "sent", the reverse of a normal load: the refusal is raised
            // inside SearchForAd() before the provider announces the ad. A subscriber therefore
            // can't rely on having seen "sent" when an error arrives.
            EXPECT_EQ(recorder.steps, (std::vector<std::string>{"error: " + c.rejection, "sent"}));
            EXPECT_FALSE(provider->IsSearching());
            EXPECT_EQ(Networks::AudienceNetworkSdk::network().pending(), 0u);
        }
    }
}

// Covers the two accepted positions, and separates the moment Show() succeeds from the moment the
// ad reports itself open.
TEST_F(AudienceNetworkBanner, ShowsAtTheTopOnlyForTop) {
    for (const AdPosition position : {AdPosition::Top, AdPosition::Bottom}) {
        ResetNetworks(true);
        const auto provider = std::make_shared<AudienceNetworBannerAdsProvider>(NetworkTag("Facebook", "b"), 320, 50, position, nullptr);
        AdRecorder recorder;
        recorder.Watch(*provider);
        provider->SearchForAd();
        RunNetworks();
        // Guards the index below; on a failed load the list would be empty.
        ASSERT_EQ(recorder.loaded.size(), 1u);
        const auto ad = std::static_pointer_cast<AudienceNetworkBannerAd>(recorder.loaded[0]);
        ASSERT_TRUE(ad->Show());
        EXPECT_EQ(ad->bannerView()->position(), position == AdPosition::Top ? Networks::AudienceNetworkAdPosition::TOP
                                                                            : Networks::AudienceNetworkAdPosition::BOTTOM);
        // The open notification comes with the network's impression, not with the show.
        EXPECT_EQ(recorder.Last(), "loaded");
        RunNetworks();
        EXPECT_EQ(recorder.Last(), "open");
        ad->Destroy();
        // Destroy() disposes of the view but leaves it reachable through the ad, so it can still
        // be asked about its state.
        EXPECT_TRUE(ad->bannerView()->disposed());
    }
}

// Attaches a recording handler to each listed event, feeds one text at a time to the dispatcher
// and compares the full list of names raised, so an extra event fails as surely as a missing one.
TEST(AppLovinEventDispatcherTexts, EachTextRaisesTheFirstEventWhoseRuleHolds) {
    using D = ::AppLovinEventDispatcher;
    const std::pair<const char*, D::Event*> events[] = {
        {"BannerLoadFailure", &D::BannerLoadFailure},
        {"BannerDisplayed", &D::BannerDisplayed},
        {"BannerOpenedFullScreen", &D::BannerOpenedFullScreen},
        {"BannerClosedFullScreen", &D::BannerClosedFullScreen},
        {"LoadInterstitialFailure", &D::LoadInterstitialFailure},
        {"LoadInterstitialSuccess", &D::LoadInterstitialSuccess},
        {"OpenInterstitial", &D::OpenInterstitial},
        {"ClosedInterstitial", &D::ClosedInterstitial},
        {"RewardApproved", &D::RewardApproved},
        {"RewardClosedEarly", &D::RewardClosedEarly},
        {"LoadRewardedFailure", &D::LoadRewardedFailure},
        {"LoadRewardedSuccess", &D::LoadRewardedSuccess},
        {"OpenRewarded", &D::OpenRewarded},
        {"ClosedRewarded", &D::ClosedRewarded},
        {"ClickedAd", &D::ClickedAd},
    };
    std::vector<std::string> raised;
    // The events are static and outlive the test, while the handlers refer to the local list of
    // raised names. The tokens are kept so that every handler can be detached before that list
    // goes away.
    std::vector<std::pair<D::Event*, D::Event::Token>> tokens;
    for (const auto& [name, event] : events) {
        // The name is copied through an init-capture, since C++17 does not let a lambda capture a
        // structured binding directly.
        tokens.emplace_back(event, event->Attach([&raised, name = std::string(name)] { raised.push_back(name); }));
    }
    struct Case {
        const char* text;
        const char* event;  // "" for none
    };
    // The rows show two kinds of rule. LOADEDINTER is found anywhere in the text, so
    // "xxLOADEDINTERyy" still matches, while LOADINTERFAILED and CLICKED must be the whole text: a
    // trailing "2" or space raises nothing. Case counts too. Where two rules hold, the
    // dispatcher's order decides and not the place in the text: "HIDDENREWARDED REWARDAPPROVED"
    // raises RewardApproved although the other word comes first.
    const Case cases[] = {
        {"DISPLAYEDINTER", "OpenInterstitial"},
        {"HIDDENINTER", "ClosedInterstitial"},
        {"LOADEDINTER", "LoadInterstitialSuccess"},
        {"xxLOADEDINTERyy", "LoadInterstitialSuccess"},
        {"LOADINTERFAILED", "LoadInterstitialFailure"},
        {"LOADINTERFAILED2", ""},
        {"DISPLAYEDBANNER", "BannerDisplayed"},
        {"OPENEDFULLSCREEN", "BannerOpenedFullScreen"},
        {"CLOSEDFULLSCREEN", "BannerClosedFullScreen"},
        {"LOADBANNERFAILED", "BannerLoadFailure"},
        {"REWARDAPPROVED", "RewardApproved"},
        {"USERCLOSEDEARLY", "RewardClosedEarly"},
        {"DISPLAYEDREWARDED", "OpenRewarded"},
        {"HIDDENREWARDED", "ClosedRewarded"},
        {"LOADEDREWARDED", "LoadRewardedSuccess"},
        {"LOADREWARDEDFAILED", "LoadRewardedFailure"},
        {"CLICKED", "ClickedAd"},
        {"CLICKED ", ""},
        {"clicked", ""},
        // A text that holds two rules raises only the first in the order.
        {"DISPLAYEDINTER HIDDENINTER", "OpenInterstitial"},
        {"HIDDENREWARDED REWARDAPPROVED", "RewardApproved"},
        {"", ""},
        {"SOMETHINGELSE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared per row; otherwise names from earlier texts would count against this one.
        raised.clear();
        D::onAppLovinEventReceived(c.text);
        EXPECT_EQ(raised, *c.event == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.event});
    }
    for (const auto& [event, token] : tokens) {
        event->Detach(token);
    }
}

}  // namespace
}  // namespace Tandry::Ads::Testing
