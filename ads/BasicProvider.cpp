/*
 * Holds one provider's configuration and turns each ad's answer into an event of the provider.
 * SearchForAd sets isSearching; either answer clears it and calls Forget before the provider's
 * event is raised. A listener can therefore start the next search from inside that event.
 */
#include "ads/BasicProvider.h"

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

BasicProvider::BasicProvider(const ProviderData& data)
    : adProvider(data.adType),
      tagId(data.tagId),
      adUnitId(data.adUnitId),
      placement(data.placement),
      platform(data.platform),
      priceFloor(data.priceFloor),
      ecpm(EcpmOf(data.cpm)),
      startSearch(data.startSearch),
      endSearch(data.endSearch),
      rpc(data.rpc),
      scenarioId(data.scenarioId),
      scenarioAbTestId(data.abTestId) {}

BasicProvider::~BasicProvider() = default;

// For example, 0.3 stays 0.3, while 0.5 becomes 0.0005 and 1200 becomes 1.2.
float BasicProvider::EcpmOf(float cpm) noexcept { return cpm < 0.5f ? cpm : cpm / 1000.0f; }

void BasicProvider::SearchForAd() {
    if (isSearching) {
        return;
    }
    std::shared_ptr<IAd> ad = GetSupportedAd();
    if (ad == nullptr) {
        Utils::Logger::LogErrorFormat("BasicProvider.SearchForAd {0}/{1}: the adapter made no ad", adProvider, adUnitId);
        return;
    }
    // Set before Load(), since an answer given inside the load clears it; set afterwards, it would
    // stay true and block later searches.
    isSearching = true;
    searchingAd_ = ad;
    loadToken_ = ad->OnLoad.Subscribe(this, &BasicProvider::OnLoadSuccess);
    loadErrorToken_ = ad->OnLoadError.Subscribe(this, &BasicProvider::OnLoadFailure);
    ad->Load();
    // Uses the local pointer because searchingAd_ is already empty when the load answered at once.
    OnAdSent.Raise(*this, AdEventArgs{ad, "", {}});
}

void BasicProvider::OnLoadSuccess(const IAd&, const AdEventArgs& e) {
    isSearching = false;
    Forget();
    OnAdLoad.Raise(*this, e);
}

void BasicProvider::OnLoadFailure(const IAd&, const AdEventArgs& e) {
    isSearching = false;
    Forget();
    OnAdLoadError.Raise(*this, e);
}

void BasicProvider::Forget() {
    loadToken_.Unsubscribe();
    loadErrorToken_.Unsubscribe();
    // The ad answering is kept alive by its own event's arguments while this runs.
    searchingAd_.reset();
}

}  // namespace Tandry::Ads::Providers
