/*
 * Shows a rewarded ad on a button click and passes the reward on to the game. ShowAdWithReward()
 * puts the reward source and level into the ad's payload, and RewardedCallback() reads them back
 * when the ad raises OnAction and queues cb_RewardedGiven. After a close or a failed show, Rearm()
 * allows showing again and searches if the queue is empty. A search that finds nothing sets
 * retryAt_, which Update() watches to try again after a growing delay.
 */
#include "ads/RewardedAdsManager.h"

#include <algorithm>

#include "ads/InterstitialAdsManager.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/MainThreadDispatcher.h"
#include "services/TandryManager.h"

namespace Tandry::Ads {

using Providers::AdEventArgs;
using Providers::IAd;

void RewardedAdsManager::BindToEvents() {
    muteGameOnShowAd = true;
    buttonClick_ = world().Get<GameEvents>().cb_RewardedButtonClick.Subscribe(this, &RewardedAdsManager::ShowAdWithReward);
    levelStarted_ = world().Get<GameEvents>().cb_LevelStarted.Subscribe(this, &RewardedAdsManager::LevelStarted);
    mapPageView_ = world().Get<GameEvents>().cb_MapPageView.Subscribe(this, &RewardedAdsManager::MapLoad);
}

// Every hook goes, not only the button's: a hook left subscribed would call a manager that is
// gone.
void RewardedAdsManager::UnbindEvents() {
    buttonClick_.Unsubscribe();
    levelStarted_.Unsubscribe();
    mapPageView_.Unsubscribe();
    rewardWatches_.clear();
}

const ScenariosTree* RewardedAdsManager::GetScenariosTree() const {
    const AdUnits* units = CurrentAdUnits();
    return units != nullptr && units->rewarded.has_value() ? &*units->rewarded : nullptr;
}

// Unknown types, Chartboost and OpenRtb give no provider here; other networks may still give null
// from CreateFromNetworks().
AbstractAdsManager::ProviderPtr RewardedAdsManager::CreateProviderClass(const ProviderData& tag) {
    const std::optional<AdProviderType> network = ParseAdProviderType(tag.adType);
    if (!network.has_value() || *network == AdProviderType::Chartboost || *network == AdProviderType::OpenRtb) {
        return nullptr;
    }
    ProviderPtr provider = CreateFromNetworks(tag, *network);
    if (provider != nullptr) {
        Log(".AddProvider Provider added.");
    }
    return provider;
}

void RewardedAdsManager::LevelStarted(const EventData_Level& ev) { levelData = ev; }

// Replaces the record with an empty one, so the last level's data does not stay in levelData while
// the player is on the map.
void RewardedAdsManager::MapLoad() { levelData = EventData_Level{}; }

void RewardedAdsManager::ShowAdWithReward(std::optional<RewardSource> rewardSource, const EventData_Level& level) {
    Providers::AdPayload payload;
    if (rewardSource.has_value()) {
        payload["rewardSource"] = *rewardSource;
    } else {
        // The key is present even without a source. RewardedCallback() looks for a RewardSource in
        // it, finds the monostate and leaves the source empty.
        payload["rewardSource"] = std::monostate{};
    }
    payload["levelData"] = level;
    Log(".ShowAdWithReward RewardedSource: Added source to ad payload {0}",
        rewardSource.has_value() ? EnumName(rewardSource->name) : std::string_view("none"));
    AdPtr ad;
    if (ShowHead(&payload, ad)) {
        // The cooldown is considered only once the ad has been shown; a failed show leaves it as
        // it was.
        if (rewardSource.has_value()) {
            CheckForInterstitialCooldown(*rewardSource);
        }
        ShowAdSuccess(ad);
        return;
    }
    ShowAdFailure(ad, true);
}

void RewardedAdsManager::ShowAdSuccess(const AdPtr&) {
    if (TandryManager::playerData(world()) != nullptr) {
        TandryManager::playerData(world())->IncrementAdsShownCount();
    }
    const engine::Platform* platform = engine::Platform::current();
    Log("OS Version {0}", platform != nullptr ? platform->operatingSystem() : std::string());
}

void RewardedAdsManager::OnAdClose(const IAd& sender, const AdEventArgs& e) {
    AbstractAdsManager::OnAdClose(sender, e);
    Rearm();
}

void RewardedAdsManager::ShowAdFailure(const AdPtr& ad, bool logError) {
    AbstractAdsManager::ShowAdFailure(ad, logError);
    Rearm();
}

// Shared ending of a close and a failed show: allows the next showing, brings isRewardedAdLoaded
// in line with the queue and searches when nothing is left.
void RewardedAdsManager::Rearm() {
    canPlayAd = true;
    isRewardedAdLoaded = adsQueue.Size() > 0;
    if (adsQueue.Size() == 0) {
        SearchAgain();
    }
}

// A queued ad cancels the pending retry, and a running search is left alone. Otherwise the search
// starts over from tier 0.
void RewardedAdsManager::SearchAgain() {
    if (adsQueue.Size() > 0) {
        retryAt_ = -1;
        return;
    }
    if (isSearching) {
        return;
    }
    // Cleared before SearchForAds(), because a search that finds nothing sets a new retry time,
    // which clearing afterwards would wipe out.
    retryAt_ = -1;
    lastRequestedTier = 0;
    SearchForAds();
}

// A negative retryAt_ means that no retry is pending. While one is, this does nothing, so the
// delay is not cut short.
void RewardedAdsManager::SearchIfIdle() {
    if (retryAt_ < 0) {
        SearchAgain();
    }
}

void RewardedAdsManager::OnSearchFoundNothing() {
    // Doubles the wait up to the maximum. With a first wait of 5 and a maximum of 60, say, the
    // waits run 5, 10, 20, 40, 60, 60.
    retrySeconds_ = retrySeconds_ <= 0 ? retryFirstSeconds : std::min(retrySeconds_ * 2, retryMaxSeconds);
    retryAt_ = Now() + retrySeconds_;
    Log(".SearchForAds nothing found; searching again in {0} s", retrySeconds_);
}

void RewardedAdsManager::Update() {
    AbstractAdsManager::Update();
    // The first test is needed because the idle value of -1 would otherwise count as a time
    // already passed.
    if (retryAt_ >= 0 && Now() >= retryAt_) {
        SearchAgain();
    }
}

// Reading spends one step, so call it once per decision. After a cooldown of 3 the calls return 3,
// 2, 1 and then 0 from there on.
int RewardedAdsManager::GetCooldown() {
    const int c = cooldown;
    if (c > 0) {
        cooldown = c - 1;
    }
    Log(".GetCooldown :: Cooldown returned {0}, now set to {1}", c, cooldown);
    return c;
}

void RewardedAdsManager::CheckForInterstitialCooldown(const RewardSource& rewardSource) {
    Log(".CheckForInterstitialCooldown :: Enter - considerInterstitial {0}", rewardSource.shouldConsiderInterstitial);
    if (!rewardSource.shouldConsiderInterstitial) {
        return;
    }
    // A missing interstitial manager counts as a CPM of 0, which leaves the cooldown unchanged. A
    // positive value sets it back to 3 and does not add to what is left.
    const float interstitialCpm = interstitial != nullptr ? interstitial->CurrentCpmValue() : 0.0f;
    Log(".CheckForInterstitialCooldown :: interstitial CPM {0}", interstitialCpm);
    if (interstitial != nullptr && interstitialCpm > 0) {
        Log(".CheckForInterstitialCooldown :: Cooldown set to 3");
        cooldown = 3;
    }
}

// Keeps the reward subscription together with the ad's address, by which UnbindToAdEventsExtra()
// finds it again. The address does not keep the ad alive.
void RewardedAdsManager::BindToAdEventsExtra(IAd& ad) {
    rewardWatches_.push_back({&ad, ad.OnAction.Subscribe(this, &RewardedAdsManager::RewardedCallback)});
    isRewardedAdLoaded = true;
    // The queued call captures the event hub and not this manager, so it does not depend on the
    // manager still existing when it runs.
    Utils::MainThreadDispatcher::executeInUpdate(world(), [&hub = world().Get<GameEvents>()] { hub.cb_RewardedAdReady.Raise(); });
}

void RewardedAdsManager::UnbindToAdEventsExtra(IAd& ad) {
    std::erase_if(rewardWatches_, [&ad](const RewardWatch& watch) { return watch.ad == &ad; });
}

// A payload entry that is missing or holds another type is no error: the source then stays empty
// and the level keeps its default values.
void RewardedAdsManager::RewardedCallback(const IAd&, const AdEventArgs& e) {
    std::optional<RewardSource> rewardSource;
    if (const auto found = e.args.find("rewardSource"); found != e.args.end()) {
        if (const auto* source = std::get_if<RewardSource>(&found->second)) {
            rewardSource = *source;
        }
    }
    EventData_Level level;
    if (const auto found = e.args.find("levelData"); found != e.args.end()) {
        if (const auto* record = std::get_if<EventData_Level>(&found->second)) {
            level = *record;
        }
    }
    Log("Reward: {0}", rewardSource.has_value() ? EnumName(rewardSource->name) : std::string_view("none"));
    // The source and the level are captured by value, because the event arguments may be gone when
    // the queued call runs.
    Utils::MainThreadDispatcher::executeInUpdate(world(), [&hub = world().Get<GameEvents>(), rewardSource, level] {
        hub.cb_RewardedGiven.Raise(rewardSource, level);
    });
}

}  // namespace Tandry::Ads
