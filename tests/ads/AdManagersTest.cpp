/*
 * Checks how the interstitial, rewarded and banner managers turn game events into shown ads,
 * reports and the player's next step. A test lays out ad units in tiers, builds the managers,
 * searches, and then raises the events of the game, such as a level exit, a button click or a
 * banner request. It closes or fails the scripted ads by hand, and the fixture's records of
 * opportunities, reports, transitions and rewards show what came of it and in what order. The
 * RewardedOption tests add the policy that decides whether a video may be offered, which depends
 * on the state of both managers.
 */
#include <gtest/gtest.h>

#include "ads/RewardedOptionPolicy.h"
#include "engine/World.h"
#include "records/GameConfiguration.h"
#include "services/GameEvents.h"
#include "services/GameFlowManager.h"
#include "services/TandryManager.h"
#include "tests/ads/MediationFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using Strings = std::vector<std::string>;

// The checks here look at the id; none of them reads the step count.
EventData_Level Level(int id) {
    EventData_Level level;
    level.levelID = id;
    level.stepsTaken = 4;
    return level;
}

// Fills the interstitial queue (unit "i") and the rewarded queue (unit "r").
class AdManagers : public MediationTest {
protected:
    // Prices are raw cpm, so from 0.5 up they are divided by 1000 on the way to an eCPM: the
    // default 1.0 becomes 0.001. They are written into the trees before Build, so that the
    // managers are set up with them.
    void Fill(float interstitialCpm = 1.0f, float rewardedCpm = 1.0f, std::string rewardedNetwork = "Admob") {
        units.interstitial = Tree({{"i"}});
        units.interstitial->tiers[0].tags[0].cpm = interstitialCpm;
        units.rewarded = Tree({{rewardedNetwork + ":r"}});
        units.rewarded->tiers[0].tags[0].cpm = rewardedCpm;
        Build();
        // The rewarded search is switched on directly, while the interstitial search follows a
        // level start. The two frames at the end let the answers reach the queues.
        rewarded->InitializeSearching(true);
        rewarded->SearchForAds();
        world.world().Get<GameEvents>().cb_LevelStarted.Raise(Level(3));
        interstitial->SearchForAds();
        world.StepFrames(2);
    }
    // Returns the newest ad of the unit's provider, which is no longer the one on screen once a
    // new search has replaced it; keep the returned pointer to follow an older ad.
    std::shared_ptr<ScriptedAd> Shown(const std::string& unit) { return networks.Provider(unit).LastAd(); }
};

TEST_F(AdManagers, ALevelExitShowsTheInterstitialAndMovesOnOnceAfterItCloses) {
    Fill();
    interstitial->levelData.levelID = 3;
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(Level(3));
    ASSERT_EQ(opportunities.size(), 1u);
    EXPECT_EQ(opportunities[0].GetString("placement"), "interstitial");
    EXPECT_EQ(opportunities[0].GetString("isAdLoaded"), "True");
    EXPECT_EQ(opportunities[0].GetString("scenarioId"), "scenario-1");
    const auto ad = Shown("i");
    ASSERT_TRUE(ad != nullptr && ad->IsPlaying());
    EXPECT_EQ(transitions, 0) << "the transition waits for the close";

    // Starts at -1 so that a transition that did not happen cannot match a real count.
    int reportsAtTransition = -1;
    Subscription watch = world.world().Get<GameEvents>().cb_DoLevelTransition.Subscribe(
        [this, &reportsAtTransition](const EventData_Level&) { reportsAtTransition = static_cast<int>(reports.size()); });
    ad->Click();
    ad->Closed();
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(ReportNames().back(), "AdClosed");
    // Equal counts mean that no report was added after the transition, so AdClosed went out before
    // it.
    EXPECT_EQ(reportsAtTransition, static_cast<int>(reports.size())) << "after the whole close handling";
    EXPECT_EQ(TandryManager::playerData(world)->GetAdsShownCount(), 1);

    // The next exit of the same level has no ad: an opportunity without one, a start error,
    // the transition at once.
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(Level(3));
    EXPECT_EQ(transitions, 2);
    EXPECT_EQ(opportunities.back().GetString("isAdLoaded"), "False");
    EXPECT_EQ(ReportNames().back(), "AdStartError");
}

TEST_F(AdManagers, ANextLevelClickRunsItsTaskOnceAfterTheInterstitialOrAtOnceWithoutOne) {
    Fill();
    // Called for its effect and not its result: the flow manager has to exist to hear the click.
    world.Get<GameFlowManager>();
    int nextScenes = 0;
    auto task = std::make_shared<GameFlowTask>();
    task->levelData = Level(3);
    task->actionAfter = [&nextScenes] { ++nextScenes; };

    world.world().Get<GameEvents>().cb_NextLevelClick.Raise(task);
    ASSERT_TRUE(Shown("i") != nullptr && Shown("i")->IsPlaying());
    EXPECT_EQ(nextScenes, 0);
    Shown("i")->Closed();
    EXPECT_EQ(nextScenes, 1);

    // The same task object is raised again, so its action runs once per click and the count goes
    // from 1 to 2.
    world.world().Get<GameEvents>().cb_NextLevelClick.Raise(task);
    EXPECT_EQ(nextScenes, 2) << "no ad ready: the next scene at once";
}

TEST_F(AdManagers, PausedAdsSkipOneLevelExitWithoutAnOpportunity) {
    Fill();
    // One exit uses the flag up. The queue is left untouched, so the second exit plays the ad that
    // was waiting.
    interstitial->policy.PauseAds = true;
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(Level(3));
    EXPECT_EQ(transitions, 1);
    EXPECT_TRUE(opportunities.empty());
    EXPECT_EQ(interstitial->adsQueue.Size(), 1) << "the ad waits for the next exit";
    EXPECT_FALSE(interstitial->policy.PauseAds);
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(Level(3));
    EXPECT_TRUE(Shown("i")->IsPlaying());
}

TEST_F(AdManagers, EveryStepOfAnAdsLifeIsReportedWithItsProviderAndLevel) {
    // Answers come later, as a network's do.
    networks.answers = {{"a", Answer::Never}, {"i", Answer::Never}};
    // Two tiers of one unit: "i" is asked after "a" has failed, which is why a second AdSent
    // follows the AdError.
    units.interstitial = Tree({{"a"}, {"i"}});
    Build();
    world.world().Get<GameEvents>().cb_LevelStarted.Raise(Level(7));
    interstitial->SearchForAds();
    networks.Provider("a").LastAd()->Failed("no fill");
    world.StepFrames(1);
    networks.Provider("i").LastAd()->Loaded();
    world.StepFrames(1);
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(Level(7));
    Shown("i")->Click();
    Shown("i")->Closed();
    EXPECT_EQ(ReportNames(), (Strings{"AdSent", "AdError", "AdSent", "AdReceived", "AdStart", "AdRevenue", "AdClick",
                                      "AdClosed"}));
    EXPECT_EQ(reports[1].args.GetString("error"), "no fill");
    EXPECT_EQ(reports[1].args.GetString("tagId"), "tag-a");
    const AdReport* start = LastReport("AdStart");
    EXPECT_EQ(start->args.GetString("tagId"), "tag-i");
    // "i" was written without a network in front and comes out as Admob; other trees here use the
    // form network:unit.
    EXPECT_EQ(start->args.GetString("provider"), "Admob");
    EXPECT_EQ(start->args.GetString("scenarioId"), "scenario-1");
    EXPECT_EQ(start->args.GetInt("levelNumber"), 7);
    EXPECT_EQ(start->args, LastReport("AdRevenue")->args);
}

TEST_F(AdManagers, ARewardedVideoPaysItsSourceBeforeItsCloseIsHandledAndNothingWhenClosedEarly) {
    rewarded->eager = true;
    Fill();
    EXPECT_EQ(rewardedReady, 1);
    const RewardSource source{false, RewardSourceName::RVOutOfMoves};

    world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(source, Level(3));
    auto ad = Shown("r");
    ASSERT_TRUE(ad->IsPlaying());
    EXPECT_FALSE(rewarded->IsRewardedAdLoaded());
    // Rewarded just marks the grant: the subscription made after it still catches the payout,
    // which comes when the ad closes.
    ad->Rewarded();
    std::size_t reportsAtReward = 0;
    Subscription watch = world.world().Get<GameEvents>().cb_RewardedGiven.Subscribe(
        [this, &reportsAtReward](std::optional<RewardSource>, const EventData_Level&) { reportsAtReward = reports.size(); });
    ad->Closed();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], source);
    // The index picks the last report sent before the reward, so finding AdRevenue there means
    // AdClosed had not gone out yet. The size check above stops the test when no reward came,
    // where 0 - 1 would wrap round.
    EXPECT_EQ(reports[reportsAtReward - 1].name, "AdRevenue") << "the reward comes before the closed report";
    EXPECT_EQ(LastReport("AdStart")->args.GetString("rewardSource"), "RVOutOfMoves");

    // Eager: the closed video's place is searched at once, so a second one can be shown.
    world.StepFrames(2);
    ASSERT_TRUE(rewarded->IsRewardedAdLoaded());
    EXPECT_EQ(rewardedReady, 2);
    world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(source, Level(3));
    ad = Shown("r");
    ASSERT_TRUE(ad->IsPlaying());
    ad->Closed();
    EXPECT_EQ(rewards.size(), 1u) << "a video closed before its grant pays nothing";
    // Both views count, the unpaid one included.
    EXPECT_EQ(TandryManager::playerData(world)->GetAdsShownCount(), 2);

    // The level record of the reports is the level's until the level map opens.
    EXPECT_EQ(rewarded->levelData.levelID, 3);
    world.world().Get<GameEvents>().cb_MapPageView.Raise();
    EXPECT_EQ(rewarded->levelData.levelID, 0);
}

TEST_F(AdManagers, AFailedRewardedShowReportsAStartErrorAndPaysNothing) {
    Fill();
    // Held here because the next search replaces the provider's latest ad, and the test checks
    // both the teardown of this one and its replacement.
    const auto refused = Shown("r");
    refused->showAccepted = false;
    // Marks where the click's reports begin, so those made while filling the queues do not matter.
    const std::size_t before = reports.size();
    world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(RewardSource{}, Level(3));
    ASSERT_GT(reports.size(), before);
    EXPECT_EQ(reports[before].name, "AdStartError");
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(refused->IsDestroyed()) << "an ad that would not show is dropped";
    EXPECT_NE(Shown("r"), refused) << "and the next video is looked for at once";
    // A rewarded show that fails is not a level exit, so the game must not move on.
    EXPECT_EQ(transitions, 0);
}

TEST_F(AdManagers, ABannerShowsOnRequestAndItsTeardownReportsItsClose) {
    banner->eager = true;
    units.banner = Tree({{"Facebook:b"}});
    // Never leaves the answer to the test. The ad that replaces the closed banner therefore stays
    // pending too, and its AdSent is the last report.
    networks.answers = {{"b", Answer::Never}};
    Build();
    banner->InitializeSearching(true);
    banner->SearchForAds();
    networks.Provider("b").LastBanner()->Loaded();
    world.StepFrames(2);
    world.world().Get<GameEvents>().cb_ShowBanner.Raise(5);
    ASSERT_EQ(opportunities.size(), 1u);
    EXPECT_EQ(opportunities[0].GetInt("levelNumber"), 5);
    const auto shown = networks.Provider("b").LastBanner();
    ASSERT_TRUE(shown != nullptr && shown->IsPlaying());
    EXPECT_EQ(ReportNames(), (Strings{"AdSent", "AdReceived", "AdStart", "AdRevenue"}))
        << "the banner's own opening reports nothing";
    EXPECT_EQ(networks.requests.back().banner->width, 320);

    world.world().Get<GameEvents>().cb_DestroyBanner.Raise();
    // A playing banner is released twice by one teardown; the second cb_DestroyBanner below must
    // leave the count there.
    EXPECT_EQ(shown->bannerTeardowns, 2);
    EXPECT_EQ(ReportNames().back(), "AdSent") << "closed, then the eager check searched again";
    EXPECT_NE(LastReport("AdClosed"), nullptr);
    EXPECT_EQ(banner->shownAd, nullptr);
    world.world().Get<GameEvents>().cb_DestroyBanner.Raise();
    EXPECT_EQ(shown->bannerTeardowns, 2) << "nothing is on screen any more";
}

TEST_F(AdManagers, AScreenWithASafeAreaGetsNoAdmobBanner) {
    struct Case {
        engine::Screen::Insets insets;
        Strings built;
    };
    // An inset on a single edge, top, bottom or left, is enough to drop the Admob unit. The
    // AppLovin unit is left out even on a screen without insets.
    const Case cases[] = {
        {{}, {"a", "f", "s"}},
        {{0, 44, 0, 0}, {"f", "s"}},
        {{0, 0, 0, 34}, {"f", "s"}},
        {{30, 0, 0, 0}, {"f", "s"}},
    };
    units.banner = Tree({{"Admob:a", "Facebook:f", "IronSource:s", "AppLovin:l"}});
    for (const Case& c : cases) {
        world.world().screen().safeInsets = c.insets;
        // Called again for each row, so the list must be rebuilt and not added to; the tier count
        // of 1 checks that.
        banner->InitializeProviders();
        ASSERT_EQ(banner->tiersList.size(), 1u);
        Strings built;
        for (const auto& provider : banner->tiersList[0]) {
            built.push_back(provider->AdUnitId());
        }
        EXPECT_EQ(built, c.built) << c.insets.left << "/" << c.insets.top << "/" << c.insets.bottom;
    }
}

// The rewarded option's answer, checked in its order.
class RewardedOption : public AdManagers {
protected:
    RewardedOption() {
        config.rewardedVideoCap = 5;
        // The policy asks for the configuration through a function, so it can be read at the time
        // of an offer and not just here.
        policy = std::make_unique<RewardedOptionPolicy>(*interstitial, *rewarded, [this] { return &config; });
    }
    // With true, the default, the cooldown applies to the offer; false leaves it alone, which lets
    // a test reach the daily cap or the missing video on its own.
    bool Offer(bool considerInterstitial = true) {
        return policy->ShouldShowRewardedOption(RewardSource{considerInterstitial, RewardSourceName::RVShop});
    }

    // Declared before the policy and so destroyed after it, because the policy's function returns
    // this member's address.
    Gemwick::Game::Common::GameConfiguration config;
    std::unique_ptr<RewardedOptionPolicy> policy;
};

TEST_F(RewardedOption, AnInterstitialCloseInPriceHoldsTheVideoBackFromLevelSeven) {
    struct Case {
        float interstitialCpm;
        float rewardedCpm;
        const char* network;
        int nextLevel;
        bool offered;
    };
    // The first four rows turn on the interstitial's price divided by the video's: at level 7 the
    // ratios 0.9 and 0.85 hold the offer back and 0.84 lets it through, while at level 6 even 0.9
    // is offered.
    const Case cases[] = {
        {0.9f, 1.0f, "Admob", 7, false},
        {0.9f, 1.0f, "Admob", 6, true},
        {0.85f, 1.0f, "Facebook", 7, false},
        {0.84f, 1.0f, "MoPub", 7, true},
        {0.5f, 1.0f, "IronSource", 7, false},  // the network may not displace an interstitial
        {0.0f, 1.0f, "AppLovin", 7, true},     // no interstitial queued: nothing to weigh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + std::to_string(c.interstitialCpm) + " level " +
                     std::to_string(c.nextLevel));
        // Ads left from the row before still carry its prices, so both queues are emptied before
        // the refill.
        interstitial->adsQueue.Clear();
        rewarded->adsQueue.Clear();
        opportunities.clear();
        // The factor makes up for the division by 1000: 0.9 is passed as 900 and comes back as
        // 0.9, whereas a bare 0.9 would end up as 0.0009.
        Fill(c.interstitialCpm * 1000, c.rewardedCpm * 1000, c.network);
        if (c.interstitialCpm == 0.0f) {
            interstitial->adsQueue.Clear();
        }
        TandryManager::playerData(world)->nextLevel = c.nextLevel;
        EXPECT_EQ(Offer(), c.offered);
        EXPECT_EQ(opportunities.size(), c.offered ? 1u : 0u);
    }
}

TEST_F(RewardedOption, AViewHoldsOffersBackForThreeChecksWhileAnInterstitialIsQueued) {
    Fill(0.1f, 1.0f);
    world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(RewardSource{true, RewardSourceName::RVShop}, Level(3));
    EXPECT_EQ(rewarded->cooldown, 3);
    Shown("r")->Closed();
    // The viewed video is used up, so another must be loaded first; otherwise the refusals below
    // could come from a missing video instead of the cooldown.
    rewarded->SearchForAds();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    world.StepFrames(2);
    ASSERT_TRUE(rewarded->IsRewardedAdLoaded());

    EXPECT_TRUE(Offer(false)) << "a source that does not weigh interstitials leaves the cooldown alone";
    EXPECT_EQ(rewarded->cooldown, 3);
    // Each refused check uses up one of the three, so the fourth offer passes although no time has
    // gone by.
    EXPECT_FALSE(Offer());
    EXPECT_FALSE(Offer());
    EXPECT_FALSE(Offer());
    EXPECT_TRUE(Offer());
}

TEST_F(RewardedOption, TheDailyCapRefusesWithoutAnOpportunityAndNoVideoMeansNoButton) {
    // Equal to the fixture's cap of 5, so the boundary itself refuses; 4 lets the check go on to
    // the video.
    int viewsToday = 5;
    policy->dailyRewardedViews = [&viewsToday] { return viewsToday; };
    EXPECT_FALSE(Offer(false));
    EXPECT_TRUE(opportunities.empty());

    viewsToday = 4;
    EXPECT_FALSE(Offer(false)) << "no video is loaded";
    // Once the cap is passed the opportunity is recorded even though the answer is no, with the
    // reward source's name as its score.
    ASSERT_EQ(opportunities.size(), 1u);
    EXPECT_EQ(opportunities[0].GetString("isAdLoaded"), "False");
    EXPECT_EQ(opportunities[0].GetString("score"), "RVShop");
}

TEST_F(RewardedOption, AnOfferWithNoVideoLoadedLooksForOneUnlessABackOffWaits) {
    policy->dailyRewardedViews = [] { return 0; };
    units.rewarded = Tree({{"r"}});
    networks.answers["r"] = Answer::NoFill;
    Build();
    EXPECT_FALSE(Offer(false));
    EXPECT_EQ(networks.asked, Strings{"r"}) << "the offer searched";
    // Gives the empty answer time to arrive, after which the back-off is waiting.
    world.StepFrames(2);
    // The search found nothing: the next offer leaves it to the back-off.
    EXPECT_FALSE(Offer(false));
    EXPECT_EQ(networks.asked, Strings{"r"});
    // Changed before the wait ends, so that the retry is filled. The second request comes from the
    // back-off running out, as no offer is made in between.
    networks.answers["r"] = Answer::Fill;
    world.Step(rewarded->retryFirstSeconds);
    EXPECT_EQ(networks.asked, (Strings{"r", "r"}));
    EXPECT_TRUE(Offer(false));
}

}  // namespace
}  // namespace Tandry::Ads::Testing
