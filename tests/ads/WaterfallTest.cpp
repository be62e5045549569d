/*
 * Tests how an ads manager works through its tiers of tags: who is asked, in which order, when a
 * pass ends and what the queue then holds. A test builds a tree of units, may script an answer for
 * each, and lets the manager make its providers from the tree. A pass starts with
 * InitializeSearching and SearchForAds, or from a game event, and moves on as frames are stepped.
 * The scripted networks log each unit they are asked for, so the expected lists read as the course
 * of the waterfall.
 */
#include <gtest/gtest.h>

#include "services/GameEvents.h"
#include "engine/World.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"
#include "tests/ads/MediationFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using Strings = std::vector<std::string>;

// The units of the queued ads, head first.
Strings QueuedUnits(AbstractAdsManager& manager) {
    Strings units;
    // Holds the ads while the queue is emptied, so none is destroyed on leaving it. They go back
    // in the order they came out, which leaves the queue as it was.
    std::vector<std::shared_ptr<IAd>> taken;
    while (manager.adsQueue.Size() > 0) {
        taken.push_back(manager.adsQueue.Dequeue());
        units.push_back(taken.back()->GetProvider()->AdUnitId());
    }
    for (auto& ad : taken) {
        manager.adsQueue.Enqueue(ad);
    }
    return units;
}

struct WaterfallCase {
    const char* name;
    // A tag may have a network in front, as in "Chartboost:a", or a platform behind, as in
    // "a@iOS".
    std::vector<std::vector<std::string>> tiers;
    bool useTiers;
    // A unit without an entry fills: in the first case b is not named here and ends up in the
    // queue.
    std::map<std::string, Answer> answers;
    // The requests of the whole pass in order; a unit that got no provider does not appear.
    Strings asked;
    Strings queued;
    // Counts from 1, and is 0 after a pass that found no ad.
    int lastRequestedTier;
};

using Waterfall = MediationTest;

TEST_F(Waterfall, SearchesTierAfterTierUntilOneGivesAnAd) {
    // Without tiers the number counts single tags: a gives nothing, b fills as the second and c is
    // not asked, which leaves 2. With tiers, all tags of one tier are asked together, so a and b
    // both appear even when one of them would have been enough.
    const WaterfallCase cases[] = {
        {"tier 1 empty, tier 2 filled", {{"a"}, {"b"}}, true, {{"a", Answer::NoFill}}, {"a", "b"}, {"b"}, 2},
        {"every tier empty",
         {{"a"}, {"b"}, {"c"}},
         true,
         {{"a", Answer::NoFill}, {"b", Answer::NoFill}, {"c", Answer::NoFill}},
         {"a", "b", "c"},
         {},
         0},
        {"two fills in a tier are both queued", {{"a", "b"}, {"c"}}, true, {}, {"a", "b"}, {"a", "b"}, 1},
        {"a network that never answers times out",
         {{"a", "b"}, {"c"}},
         true,
         {{"a", Answer::Never}, {"b", Answer::NoFill}},
         {"a", "b", "c"},
         {"c"},
         2},
        {"without tiers each tag is searched alone",
         {{"a", "b"}, {"c"}},
         false,
         {{"a", Answer::NoFill}},
         {"a", "b"},
         {"b"},
         2},
        {"a tag of another platform leaves its tier empty",
         {{"a@iOS"}, {"b@All", "c@Android"}},
         true,
         {},
         {"b", "c"},
         {"b", "c"},
         2},
        {"a network without an adapter gives no provider", {{"Chartboost:a"}, {"b"}}, true, {}, {"b"}, {"b"}, 2},
    };
    for (const WaterfallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. A new networks object also empties the log of asked units,
        // which would otherwise carry over from the case before.
        networks = ScriptedNetworks();
        networks.answers = c.answers;
        units.interstitial = Tree(c.tiers, c.useTiers);
        interstitial->adsQueue.Clear();
        // Has to follow the new tree, as the providers are made from it.
        interstitial->InitializeProviders();
        interstitial->InitializeSearching(true);
        interstitial->SearchForAds();
        // The first frames carry the ordinary answers. The step beyond the timeout ends a tier
        // whose network stays silent, and the last frames let the tier after it answer.
        world.StepFrames(5);
        world.Step(interstitial->loadTimeoutSeconds + 1);
        world.StepFrames(5);

        EXPECT_EQ(networks.asked, c.asked);
        EXPECT_EQ(QueuedUnits(*interstitial), c.queued);
        EXPECT_EQ(interstitial->lastRequestedTier, c.lastRequestedTier);
        EXPECT_FALSE(interstitial->isSearching) << "the pass has ended";
    }
}

TEST_F(Waterfall, AFailedPassStartsAgainAtTheFirstTierAndALateFillCountsForNoPass) {
    networks.answers = {{"a", Answer::Never}, {"b", Answer::NoFill}};
    units.interstitial = Tree({{"a"}, {"b"}});
    interstitial->InitializeProviders();
    interstitial->InitializeSearching(true);
    interstitial->SearchForAds();
    world.Step(interstitial->loadTimeoutSeconds + 1);
    world.StepFrames(5);
    // Tier 1 ended by the timeout and tier 2 by b's refusal, so the pass found nothing and the
    // number is back at 0.
    EXPECT_EQ(interstitial->lastRequestedTier, 0);
    const AdReport* timeout = LastReport("AdError");
    ASSERT_NE(timeout, nullptr);

    // The next pass: a's request is still open, so it counts as failed at once; b is asked.
    networks.answers["b"] = Answer::Fill;
    interstitial->SearchForAds();
    world.StepFrames(3);
    EXPECT_EQ(networks.asked, (Strings{"a", "b", "b"}));
    EXPECT_EQ(QueuedUnits(*interstitial), (Strings{"b"}));

    // a's fill arrives long after: destroyed, not queued, not reported as received.
    const std::shared_ptr<ScriptedAd> late = networks.Provider("a").LastAd();
    ASSERT_NE(late, nullptr);
    const Strings before = ReportNames();
    // The fill of b may already have been reported, so the count is taken before the late fill and
    // compared with the one after it.
    const auto received = std::count(before.begin(), before.end(), "AdReceived");
    late->Loaded();
    EXPECT_EQ(late->teardowns, 1);
    EXPECT_EQ(QueuedUnits(*interstitial), (Strings{"b"}));
    const Strings names = ReportNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "AdReceived"), received);
    EXPECT_FALSE(networks.Provider("a").IsSearching()) << "the provider can be asked again";
}

TEST_F(Waterfall, APassWhileTheQueueHoldsAnAdAbortsAndTheQueueKeepsItsOrderAcrossPasses) {
    units.rewarded = Tree({{"a"}, {"b"}});
    networks.answers = {{"a", Answer::NoFill}};
    rewarded->InitializeProviders();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    world.StepFrames(2);
    ASSERT_EQ(QueuedUnits(*rewarded), (Strings{"b"}));

    // Initialised again, so that the ad in the queue is the one reason left for not searching.
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    world.StepFrames(2);
    EXPECT_EQ(networks.asked, (Strings{"a", "b"})) << "a full queue starts no search";

    // A provider still busy from an earlier pass is not asked again; its answer counts now.
    networks.answers["a"] = Answer::Never;
    // Emptied, or the next pass would abort like the one above.
    rewarded->adsQueue.Clear();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    // The last "a" comes from the first pass after the queue was emptied; the second pass adds no
    // request, because that one is still open.
    EXPECT_EQ(networks.asked, (Strings{"a", "b", "a"}));
    networks.Provider("a").LastAd()->Loaded();
    world.StepFrames(2);
    EXPECT_EQ(QueuedUnits(*rewarded), (Strings{"a"}));
    EXPECT_FALSE(rewarded->isSearching);
}

TEST_F(Waterfall, TheHeadOfTheQueueIsShownAndGivesTheCurrentCpm) {
    units.interstitial = Tree({{"a", "b"}});
    // Both units fill, and a is the first in the tier, so it becomes the head with 2.0 and b
    // follows with 0.3.
    units.interstitial->tiers[0].tags[0].cpm = 2.0f;
    units.interstitial->tiers[0].tags[1].cpm = 0.3f;
    Build();
    interstitial->InitializeSearching(true);
    interstitial->SearchForAds();
    world.StepFrames(2);
    // The expected values are scaled differently: 2.0 comes back divided by 1000, as 0.002, while
    // the 0.3 checked below comes back as it is.
    EXPECT_EQ(interstitial->CurrentCpmValue(), 2.0f / 1000.0f);
    EXPECT_EQ(interstitial->GetLoadedProviderName(), "Admob");
    interstitial->ShowAd();
    // Still one ad made: the show used the loaded one and did not ask the provider for another.
    EXPECT_EQ(networks.Provider("a").made.size(), 1u);
    EXPECT_EQ(QueuedUnits(*interstitial), (Strings{"b"}));
    EXPECT_EQ(interstitial->CurrentCpmValue(), 0.3f);
    EXPECT_FALSE(interstitial->CanShowAd()) << "showing is disarmed once an ad opened";
}

TEST_F(Waterfall, GoalTriggersAreSortedAndOneIsConsumedPerProgressEvent) {
    units.interstitial = Tree({{"a"}}, true, {0.8f, 0.0f, 0.5f});
    // An empty answer keeps the queue empty. With an ad in it a pass would abort, and the later
    // triggers could not be seen to start a search.
    networks.answers = {{"a", Answer::NoFill}};
    interstitial->InitializeProviders();
    EXPECT_EQ(interstitial->searchGoalTriggers, (std::vector<float>{0.0f, 0.5f, 0.8f}));

    world.world().Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{});
    world.world().Get<GameEvents>().cb_LevelProgress.Raise(0.0f);
    EXPECT_EQ(networks.asked.size(), 1u) << "the level-start progress of 0 starts a search";
    // Lets the running pass end, so that the next progress event can start one of its own.
    world.StepFrames(2);

    world.world().Get<GameEvents>().cb_LevelProgress.Raise(0.9f);
    EXPECT_EQ(networks.asked.size(), 2u) << "a jump past two triggers starts one search";
    // 0.9 lies beyond both 0.5 and 0.8, but one event uses up one trigger, the lowest left, and
    // 0.8 stays for the next.
    EXPECT_EQ(interstitial->searchEventsToTrigger, (std::vector<float>{0.8f}));
    world.StepFrames(2);
    world.world().Get<GameEvents>().cb_LevelProgress.Raise(0.9f);
    EXPECT_EQ(networks.asked.size(), 3u) << "the passed trigger fires on the next event";
    world.world().Get<GameEvents>().cb_LevelProgress.Raise(1.0f);
    EXPECT_EQ(networks.asked.size(), 3u) << "every trigger is used";

    world.world().Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{});
    EXPECT_EQ(interstitial->searchEventsToTrigger.size(), 3u) << "a level start renews them";
}

TEST_F(Waterfall, OnlyProvidersInRangeAwakeAndEnabledAreAsked) {
    ScenariosTree tree = Tree({{"early", "late", "open", "suspended", "MoPub:disabled"}, {"next"}});
    auto& tags = tree.tiers[0].tags;
    tags[0].endSearch = 0.5f;    // excludes 0.5 itself
    tags[1].startSearch = 0.6f;  // not yet
    tags[2].startSearch = 0.5f;  // endSearch 0: no upper bound
    units.interstitial = tree;
    networks.answers = {{"open", Answer::NoFill}};
    interstitial->InitializeProviders();
    // Possible only now, since InitializeProviders has just made the provider.
    networks.Provider("suspended").Suspend(60000);
    world.world().Get<QaManager>().isEnabled = true;
    world.world().Get<QaManager>().QaProvider(false, "MoPub");

    interstitial->InitializeSearching(true);
    // A provider is in range when its start is at or below the goal and the goal is below its end.
    // At 0.5, early ends and is out, late starts at 0.6 and is out, and open starts at 0.5 and is
    // in.
    interstitial->goalPercentage = 0.5f;
    interstitial->SearchForAds();
    EXPECT_EQ(networks.asked, (Strings{"open"}));
    world.StepFrames(2);
    // The second tier follows because open, the one unit asked in the first, had nothing to give.
    EXPECT_EQ(networks.asked, (Strings{"open", "next"}));

    // A tier whose providers are all out of range completes in the next frame without a call.
    units.interstitial = Tree({{"x"}, {"y"}});
    // A start of 0.9 leaves the first tier with no one to ask, so y can be reached only by moving
    // on to the second.
    units.interstitial->tiers[0].tags[0].startSearch = 0.9f;
    networks.asked.clear();
    interstitial->adsQueue.Clear();
    interstitial->InitializeProviders();
    interstitial->InitializeSearching(false);
    interstitial->SearchForAds();
    EXPECT_TRUE(networks.asked.empty());
    world.StepFrames(1);
    EXPECT_EQ(networks.asked, (Strings{"y"}));
}

TEST_F(Waterfall, AfterAPurchaseOnlyRewardedVideosAreSearchedAndAFailedShowReportsNothing) {
    units.interstitial = Tree({{"i"}});
    units.rewarded = Tree({{"r"}});
    units.banner = Tree({{"Facebook:b"}});
    Build();
    TandryManager::playerData(world)->SetIapMade(true);
    // All three managers are started in the same way, so the purchase alone accounts for i and b
    // not being asked.
    for (AbstractAdsManager* manager : {static_cast<AbstractAdsManager*>(interstitial),
                                        static_cast<AbstractAdsManager*>(rewarded),
                                        static_cast<AbstractAdsManager*>(banner)}) {
        manager->InitializeSearching(true);
        manager->SearchForAds();
    }
    world.StepFrames(2);
    EXPECT_EQ(networks.asked, (Strings{"r"}));

    world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
    // With no interstitial to show, leaving the level still brings its one transition.
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(LastReport("AdStartError"), nullptr);
}

TEST_F(Waterfall, WithoutATreeAManagerFindsNothingAndTheOthersWork) {
    units.rewarded = Tree({{"r"}});
    Build();
    // Just the rewarded manager was given a tree. The interstitial one has no tiers, and its
    // search must pass without a request and without holding up the other.
    EXPECT_TRUE(interstitial->tiersList.empty());
    interstitial->InitializeSearching(true);
    interstitial->SearchForAds();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    world.StepFrames(2);
    EXPECT_EQ(networks.asked, (Strings{"r"}));
    EXPECT_EQ(interstitial->adsQueue.Size(), 0);
}

}  // namespace
}  // namespace Tandry::Ads::Testing
