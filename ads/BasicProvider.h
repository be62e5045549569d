#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/AdContract.h"
#include "services/AdUnits.h"

namespace Tandry::Ads::Providers {

// Everything a provider has in common: its configuration and one load at a time. An adapter
// only says which ad it makes (GetSupportedAd). Providers are made with std::make_shared, so
// that their ads can refer back to them. Main thread only, except IsSuspended.
class BasicProvider : public IAdsProvider, public std::enable_shared_from_this<BasicProvider> {
public:
    explicit BasicProvider(const ProviderData& data);
    ~BasicProvider() override;

    // The eCPM of a configured cpm: below 0.5 it is taken as it is, otherwise as a value per
    // thousand impressions (both in single precision).
    static float EcpmOf(float cpm) noexcept;

    bool IsSearching() const override { return isSearching; }
    // Makes an ad, listens for its answer and loads it; then raises OnAdSent. An answer given
    // synchronously inside the load is forwarded before OnAdSent.
    void SearchForAd() override;
    bool IsSuspended() const override { return isSuspended.load(std::memory_order_acquire); }
    const std::string& AdProvider() const override { return adProvider; }
    const std::string& TagId() const override { return tagId; }
    const std::string& AdUnitId() const override { return adUnitId; }
    const std::string& Placement() const override { return placement; }
    const std::string& Platform() const override { return platform; }
    float PriceFloor() const override { return priceFloor; }
    float Ecpm() const override { return ecpm; }
    float StartSearch() const override { return startSearch; }
    float EndSearch() const override { return endSearch; }
    float RPC() const override { return rpc; }
    const std::string& ScenarioId() const override { return scenarioId; }
    const std::string& ScenarioAbTestId() const override { return scenarioAbTestId; }

protected:
    // A new, unloaded ad of the adapter's kind bound to this provider (see Self()).
    virtual std::shared_ptr<IAd> GetSupportedAd() = 0;
    // This provider as the ads it makes hold it.
    std::shared_ptr<IAdsProvider> Self() { return shared_from_this(); }

    bool isSearching = false;
    // Cleared by the suspension timer's thread while the main thread reads it.
    std::atomic<bool> isSuspended{false};
    std::string adProvider;
    std::string tagId;
    std::string adUnitId;
    std::string placement;
    std::string platform;
    float priceFloor = 0;
    float ecpm = 0;
    float startSearch = 0;
    float endSearch = 0;
    float rpc = 0;
    std::string scenarioId;
    std::string scenarioAbTestId;

private:
    void OnLoadSuccess(const IAd& ad, const AdEventArgs& e);
    void OnLoadFailure(const IAd& ad, const AdEventArgs& e);
    // Stops listening to the ad that answered and lets go of it.
    void Forget();

    // The ad being loaded, held until it answers.
    std::shared_ptr<IAd> searchingAd_;
    Subscription loadToken_;
    Subscription loadErrorToken_;
};

}  // namespace Tandry::Ads::Providers
