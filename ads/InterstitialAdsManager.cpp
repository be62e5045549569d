/*
 * Offers a full-screen ad at a level exit and then lets the game move on. LevelEnded() asks the
 * policy: a refused offer raises the transition at once, otherwise the opportunity is reported and
 * ShowAd() is called. From there the transition comes from ShowAdFailure() or, once a shown ad has
 * closed, from OnAdClose(). It carries levelData, the record LevelStarted() kept.
 */
#include "ads/InterstitialAdsManager.h"

#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Tandry::Ads {

void InterstitialAdsManager::BindToEvents() {
    muteGameOnShowAd = true;
    levelStarted_ = world().Get<GameEvents>().cb_LevelStarted.Subscribe(this, &InterstitialAdsManager::LevelStarted);
    exitLevel_ = world().Get<GameEvents>().cb_ExitLevel.Subscribe(this, &InterstitialAdsManager::LevelEnded);
}

void InterstitialAdsManager::UnbindEvents() {
    levelStarted_.Unsubscribe();
    exitLevel_.Unsubscribe();
}

const ScenariosTree* InterstitialAdsManager::GetScenariosTree() const {
    const AdUnits* units = CurrentAdUnits();
    return units != nullptr && units->interstitial.has_value() ? &*units->interstitial : nullptr;
}

// An unknown type and Chartboost give null, and so does a network for which CreateFromNetworks()
// makes nothing.
AbstractAdsManager::ProviderPtr InterstitialAdsManager::CreateProviderClass(const ProviderData& tag) {
    const std::optional<AdProviderType> network = ParseAdProviderType(tag.adType);
    if (!network.has_value() || *network == AdProviderType::Chartboost) {
        return nullptr;
    }
    ProviderPtr provider = CreateFromNetworks(tag, *network);
    if (provider != nullptr) {
        Log(".AddProvider Provider added.");
    }
    return provider;
}

void InterstitialAdsManager::LevelStarted(const EventData_Level& ev) {
    InitializeSearching(true);
    levelData = ev;
}

void InterstitialAdsManager::LevelEnded(const EventData_Level& ev) {
    // Asking spends the pause, so ask once per exit. With PauseAds set, this exit moves straight
    // on and the next one offers the ad again.
    if (!policy.OfferAtLevelExit()) {
        world().Get<GameEvents>().cb_DoLevelTransition.Raise(levelData);
        return;
    }
    Analytics::AnalyticsEventArgs args;
    args.Set("placement", AdPlacement::interstitial);
    if (const ScenariosTree* tree = GetScenariosTree()) {
        args.Set("scenarioId", tree->scenarioId);
        args.Set("scenarioAbTestId", tree->abTestId);
    }
    args.PopulateWithLevelData(ev);
    // Read before ShowAd(), so the report tells whether an ad was queued at the moment of the
    // offer.
    args.Set("isAdLoaded", adsQueue.Size() > 0);
    world().Get<GameEvents>().cb_AdOpportunity.Raise(args);
    ShowAd();
}

// No transition is raised here, since the ad is now on screen; OnAdClose() raises it. Without
// player data the showing is not counted.
void InterstitialAdsManager::ShowAdSuccess(const AdPtr&) {
    if (TandryManager::playerData(world()) != nullptr) {
        TandryManager::playerData(world())->IncrementAdsShownCount();
    }
}

void InterstitialAdsManager::ShowAdFailure(const AdPtr& ad, bool logError) {
    AbstractAdsManager::ShowAdFailure(ad, logError);
    world().Get<GameEvents>().cb_DoLevelTransition.Raise(levelData);
}

void InterstitialAdsManager::OnAdClose(const Providers::IAd& sender, const Providers::AdEventArgs& e) {
    Log(".OnAdClose before base");
    // The base class handles the close first, so listeners of the transition run after that work
    // is done.
    AbstractAdsManager::OnAdClose(sender, e);
    Log(".OnAdClose after base");
    world().Get<GameEvents>().cb_DoLevelTransition.Raise(levelData);
}

}  // namespace Tandry::Ads
