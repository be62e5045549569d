#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdContract.h"
#include "engine/Random.h"
#include "services/MainThreadDispatcher.h"
#include "services/MessagesService.h"

namespace Tandry::Ads::Providers {

// How the ads of one world report their failed loads (`world.Get<AdFailureReporting>()`):
// about one in ten, when the draw gives 10, is sent to the messages service. Tests replace the
// draw and the sending; left empty, the draw comes from the world's own stream and the report
// goes to MessagesService::Send.
struct AdFailureReporting {
    static constexpr std::uint64_t kRandomStream = 0xad5f'a11e'd10a'd5e7ULL;

    explicit AdFailureReporting(engine::World& world);

    // A number from 1 to 10.
    int DrawOneToTen();
    void Send(const Services::Messages::MessagePayload& payload) const;

    std::function<int()> drawOneToTen;
    std::function<void(const Services::Messages::MessagePayload&)> send;

private:
    engine::Random random_;
};

// Everything an ad has in common. An adapter starts the network's load
// (LoadHandleException), shows, tears down, and maps the network's callbacks onto the six
// notifications below. Ads are made with std::make_shared.
//
// The notifications may be called on any thread, as a network's SDK calls back: each hands
// itself to the main thread through its world's inbox (at once when already there, else in
// the next frame, in arrival order) before it touches the ad's state or raises an event, so
// that the ad, its provider and their listeners live on the main thread alone. A notification
// for an ad that is gone by then is dropped. An adapter's own callbacks must therefore hold
// the ad weakly (weak_from_this), never by a raw pointer.
class BasicAd : public IAd, public std::enable_shared_from_this<BasicAd> {
public:
    // `className` names the adapter in log lines and failure reports ("AdmobInterstitialAd").
    BasicAd(std::string className, const std::shared_ptr<IAdsProvider>& provider);
    ~BasicAd() override;

    std::shared_ptr<IAdsProvider> GetProvider() const override { return provider_.lock(); }
    // Starts the network's load; an error it throws becomes a load failure with the text
    // "internal exception: " and the error's own.
    void Load() final;
    bool IsPlaying() const override { return isPlaying; }
    void PayLoad(AdPayload payload) override { args = std::move(payload); }

    bool IsLoading() const { return isLoading; }
    bool IsLoaded() const { return isLoaded; }
    bool IsDestroyed() const { return isDestroyed; }
    bool ShouldReward() const { return shouldReward; }
    const AdPayload& Payload() const { return args; }
    const std::string& ClassName() const { return className_; }
    // The network's identifier of the ad's unit (ad unit, placement or zone); empty once the
    // provider is gone.
    std::string AdUnitId() const;
    // The door into the provider's world, which the adapter's network callbacks go through;
    // null for an ad of a provider made outside a world, whose callbacks run where they arrive.
    const Utils::MainThreadInbox* mainThreadInbox() const { return inbox_ ? &*inbox_ : nullptr; }


protected:
    // Starts the network's load; may answer at once through the notifications.
    virtual void LoadHandleException() = 0;

    // The network has the ad ready.
    void OnAdLoaded();
    // The load failed with the network's error text: reported (sampled), torn down, then
    // OnLoadError is raised.
    void OnAdFailed(std::string error);
    // The ad is on screen.
    void OnAdOpening();
    // The ad left the screen: OnAction when the reward was granted, then OnClose, then the
    // teardown. A close of an ad that is not playing is only logged.
    void OnAdClosed();
    void OnAdClick();
    // The network granted the reward of this showing (no event of its own).
    void OnAdRewarded();
    // The network could not show the ad it was asked to show: torn down, then OnShowError is
    // raised with the network's text. An ad on screen already is closed instead.
    void OnAdShowFailed(std::string error);

    // The ad, the error text and a fresh copy of the payload.
    AdEventArgs CreateAdArgs(std::string error);
    // For an adapter's Destroy(): false when the teardown already ran, else marks it run.
    bool BeginDestroy();

    bool isPlaying = false;
    bool isLoading = false;
    bool isLoaded = false;
    bool isDestroyed = false;
    bool shouldReward = false;
    AdPayload args;

private:
    friend class BannerAd;

    // Runs `handle` on the main thread while the ad still exists.
    void OnMainThread(std::function<void(BasicAd&)> handle);
    void HandleLoaded();
    void HandleFailed(const std::string& error);
    void HandleOpening();
    void HandleClosed();
    void HandleClick();
    void HandleShowFailed(const std::string& error);
    void ReportFailure(const std::string& error) const;

    std::string className_;
    std::weak_ptr<IAdsProvider> provider_;
    std::optional<Utils::MainThreadInbox> inbox_;
    // The provider's world, whose failure reporting the ad uses; null outside a world, where
    // failures are only logged.
    engine::World* world_ = nullptr;
};

// A banner stays on screen until it is destroyed. Its teardown first closes a playing banner
// (which raises OnClose and calls Destroy() again), then releases it: a shown banner therefore
// reaches DestroyBanner() twice, and every DestroyBanner() must take a second call.
class BannerAd : public BasicAd {
public:
    using BasicAd::BasicAd;

    void Destroy() final;

protected:
    virtual void DestroyBanner() = 0;
};

}  // namespace Tandry::Ads::Providers
