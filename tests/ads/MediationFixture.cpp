/*
 * Sets up the three ad managers over networks whose answers a test picks per ad unit, and records
 * what they report. The constructor prepares the world, subscribes the recorders to analytics and
 * game events, then creates and initializes the managers. A test fills `units`, usually with Tree,
 * and calls Build, which has the managers create their providers. Each provider carries a script
 * that looks up its unit's answer when a load happens.
 */
#include "tests/ads/MediationFixture.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "records/GameConfiguration.h"
#include "services/GameEvents.h"
#include "services/MainThreadDispatcher.h"
#include "services/PlayerData.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace Tandry::Ads::Testing {

std::shared_ptr<IAdsProvider> ScriptedNetworks::CreateProvider(const ProviderRequest& request) {
    requests.push_back(request);
    auto provider = std::make_shared<ScriptedProvider>(*request.tag);
    const std::string unit = request.tag->adUnitId;
    // Holds a copy of the unit but looks up `answers` at each load, so a test can change a unit's
    // answer between loads. The generic parameter lets one script serve both banners and
    // full-screen ads.
    auto answer = [this, unit](auto& ad) {
        asked.push_back(unit);
        const auto found = answers.find(unit);
        switch (found != answers.end() ? found->second : Answer::Fill) {
            case Answer::Fill:
                ad.Loaded();
                break;
            case Answer::NoFill:
                ad.Failed("no fill");
                break;
            // Neither loaded nor failed: the load stays outstanding.
            case Answer::Never:
                break;
        }
    };
    if (request.placement == AdPlacement::banner) {
        provider->bannerScript = answer;
    } else {
        provider->script = answer;
    }
    // A second request for the same unit replaces the first here, so Provider(unit) gives the
    // latest, while `requests` keeps both.
    providers[unit] = provider;
    return provider;
}

ProviderData UnitTag(std::string unit, float cpm) {
    ProviderData tag;
    tag.adType = "Admob";
    // The network is cut off first and the platform after it. "IronSource:first@ios" gives adType
    // "IronSource", platform "ios" and adUnitId "first", with tagId "tag-first" and placement
    // "placement-first". Without a colon the network is "Admob".
    if (const auto colon = unit.find(':'); colon != std::string::npos) {
        tag.adType = unit.substr(0, colon);
        unit = unit.substr(colon + 1);
    }
    if (const auto at = unit.find('@'); at != std::string::npos) {
        tag.platform = unit.substr(at + 1);
        unit = unit.substr(0, at);
    }
    tag.adUnitId = unit;
    tag.tagId = "tag-" + unit;
    tag.placement = "placement-" + unit;
    tag.cpm = cpm;
    return tag;
}

ScenariosTree Tree(const std::vector<std::vector<std::string>>& tiers, bool useTiers, std::vector<float> goalTriggers) {
    ScenariosTree tree;
    tree.useTiers = useTiers;
    tree.goalTriggers = std::move(goalTriggers);
    tree.scenarioId = "scenario-1";
    tree.abTestId = "ab-1";
    // Each inner list becomes one tier, in order: {{"a", "b"}, {"c"}} makes a tier of two tags and
    // a tier of one, each tag with the default cpm of 1.
    for (const auto& tier : tiers) {
        TierProviders providers;
        for (const std::string& unit : tier) {
            providers.tags.push_back(UnitTag(unit));
        }
        tree.tiers.push_back(std::move(providers));
    }
    return tree;
}

MediationTest::MediationTest() {
    world.world().Get<Providers::AdFailureReporting>().drawOneToTen = [] { return 1; };
    Utils::MainThreadDispatcher::InitMainThreadExecuter(world);
    TandryManager::playerData(world) = std::make_unique<PlayerData>(Gemwick::Game::Common::GameConfiguration{});

    Analytics::AnalyticsManager& analytics = world.Get<Analytics::AnalyticsManager>();
    const std::pair<Analytics::AnalyticsEvent*, const char*> events[] = {
        {&analytics.OnAdSent, "AdSent"},   {&analytics.OnAdReceived, "AdReceived"},
        {&analytics.OnAdError, "AdError"}, {&analytics.OnAdStart, "AdStart"},
        {&analytics.OnAdRevenue, "AdRevenue"}, {&analytics.OnAdClick, "AdClick"},
        {&analytics.OnAdClosed, "AdClosed"}, {&analytics.OnAdStartError, "AdStartError"},
    };
    for (const auto& [event, name] : events) {
        // Copying the name's pointer is enough, as it points to a string literal.
        tokens_.push_back(event->Subscribe([this, name](const auto&, const Analytics::AnalyticsEventArgs& args) {
            reports.push_back({name, args});
        }));
    }
    tokens_.push_back(world.world().Get<GameEvents>().cb_DoLevelTransition.Subscribe([this](const EventData_Level&) { ++transitions; }));
    tokens_.push_back(world.world().Get<GameEvents>().cb_RewardedGiven.Subscribe(
        [this](std::optional<RewardSource> source, const EventData_Level&) { rewards.push_back(source); }));
    tokens_.push_back(world.world().Get<GameEvents>().cb_AdOpportunity.Subscribe(
        [this](const Analytics::AnalyticsEventArgs& args) { opportunities.push_back(args); }));
    tokens_.push_back(world.world().Get<GameEvents>().cb_RewardedAdReady.Subscribe([this] { ++rewardedReady; }));

    engine::GameObject& object = world.world().CreateObject("Ads");
    interstitial = &object.AddComponent<InterstitialAdsManager>();
    rewarded = &object.AddComponent<RewardedAdsManager>();
    banner = &object.AddComponent<BannerAdsManager>();
    rewarded->interstitial = interstitial;
    // The casts give the braced list a single element type; three different pointer types would
    // not compile.
    for (AbstractAdsManager* manager : {static_cast<AbstractAdsManager*>(interstitial),
                                        static_cast<AbstractAdsManager*>(rewarded),
                                        static_cast<AbstractAdsManager*>(banner)}) {
        manager->networks = &networks;
        // Hands out the fixture's own `units` by address, so what a test fills in after
        // construction is what the managers read.
        manager->adUnitsSource = [this] { return &units; };
        manager->Initialize();
    }
}

MediationTest::~MediationTest() {
    // Recording stops first, so nothing raised while the managers go away is added to the lists.
    tokens_.clear();
    if (engine::GameObject* ads = world.world().Find("Ads")) {
        // The managers point to `networks` and `units`, but live in `world`, which is declared
        // before both and so destroyed after them. They are therefore destroyed here, with one
        // more frame run, while those members still exist.
        world.world().Destroy(*ads);
    }
    world.StepFrames(1);
}

void MediationTest::Build() {
    interstitial->InitializeProviders();
    rewarded->InitializeProviders();
    banner->InitializeProviders();
}

std::vector<std::string> MediationTest::ReportNames() const {
    std::vector<std::string> names;
    for (const AdReport& report : reports) {
        names.push_back(report.name);
    }
    return names;
}

const AdReport* MediationTest::LastReport(const std::string& name) const {
    // Walks from the newest report back. The pointer leads into `reports`, so it holds only until
    // the next report is recorded; null means there was none of that name.
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace Tandry::Ads::Testing
