/*
 * Turns a network's callbacks into state changes and events of one ad. Each notification passes
 * its handler to OnMainThread(), which runs it in place or sends it through the world's inbox; the
 * handler then updates the flags and raises the event. A failed load, a failed show and an
 * accepted close also tear the ad down through Destroy().
 */
#include "ads/BasicAd.h"

#include <exception>
#include <utility>

#include "engine/World.h"
#include "services/Logger.h"
#include "services/MainThreadDispatcher.h"

namespace Tandry::Ads::Providers {

using Services::Messages::MessagePayload;
using Utils::Logger;

AdFailureReporting::AdFailureReporting(engine::World& world) : random_(world.random().Split(kRandomStream)) {}

// The upper end of Range() is exclusive, so 11 gives draws from 1 to 10.
int AdFailureReporting::DrawOneToTen() { return drawOneToTen ? drawOneToTen() : random_.Range(1, 11); }

void AdFailureReporting::Send(const MessagePayload& payload) const {
    if (send) {
        send(payload);
    } else {
        Services::Messages::MessagesService().Send(payload);
    }
}

// The inbox and the world are taken now because provider_ is weak: a callback may come after the
// provider is gone and must still find the main thread. Without a provider both stay empty.
BasicAd::BasicAd(std::string className, const std::shared_ptr<IAdsProvider>& provider)
    : className_(std::move(className)), provider_(provider) {
    if (provider != nullptr) {
        inbox_ = provider->mainThreadInbox;
        world_ = provider->world;
    }
}

BasicAd::~BasicAd() = default;

std::string BasicAd::AdUnitId() const {
    const std::shared_ptr<IAdsProvider> provider = GetProvider();
    return provider != nullptr ? provider->AdUnitId() : std::string{};
}

// The caller gets no exception from the adapter's load, only a load failure: a std::runtime_error
// with the text "no key" arrives as "internal exception: no key".
void BasicAd::Load() {
    try {
        LoadHandleException();
    } catch (const std::exception& error) {
        OnAdFailed(std::string("internal exception: ") + error.what());
    } catch (...) {
        OnAdFailed("internal exception: unknown error");
    }
}

void BasicAd::OnAdLoaded() {
    OnMainThread([](BasicAd& ad) { ad.HandleLoaded(); });
}

void BasicAd::OnAdFailed(std::string error) {
    OnMainThread([error = std::move(error)](BasicAd& ad) { ad.HandleFailed(error); });
}

void BasicAd::OnAdOpening() {
    OnMainThread([](BasicAd& ad) { ad.HandleOpening(); });
}

void BasicAd::OnAdClosed() {
    OnMainThread([](BasicAd& ad) { ad.HandleClosed(); });
}

void BasicAd::OnAdClick() {
    OnMainThread([](BasicAd& ad) { ad.HandleClick(); });
}

// Only marks the reward. HandleClosed() reads the flag to raise OnAction, so the reward must be
// handled before the close.
void BasicAd::OnAdRewarded() {
    OnMainThread([](BasicAd& ad) { ad.shouldReward = true; });
}

void BasicAd::OnAdShowFailed(std::string error) {
    OnMainThread([error = std::move(error)](BasicAd& ad) { ad.HandleShowFailed(error); });
}

// shared_from_this() throws when no shared_ptr owns the ad, so this cannot be called from a
// constructor.
AdEventArgs BasicAd::CreateAdArgs(std::string error) {
    return AdEventArgs{shared_from_this(), std::move(error), args};
}

bool BasicAd::BeginDestroy() {
    if (isDestroyed) {
        return false;
    }
    isDestroyed = true;
    return true;
}

void BasicAd::OnMainThread(std::function<void(BasicAd&)> handle) {
    auto run = [weak = weak_from_this(), handle = std::move(handle)] {
        // Held for the handling, so a listener that lets go of the ad does not end it midway.
        if (const std::shared_ptr<BasicAd> self = weak.lock()) {
            handle(*self);
        }
    };
    // Outside a world (an adapter's own tests) there is no main thread to hand over to.
    if (inbox_) {
        inbox_->executeInUpdate(std::move(run));
    } else {
        run();
    }
}

void BasicAd::HandleLoaded() {
    isLoading = false;
    isLoaded = true;
    OnLoad.Raise(*this, CreateAdArgs(""));
}

void BasicAd::HandleFailed(const std::string& error) {
    isLoading = false;
    ReportFailure(error);
    Destroy();
    OnLoadError.Raise(*this, CreateAdArgs(error));
}

void BasicAd::HandleOpening() {
    isPlaying = true;
    OnOpen.Raise(*this, CreateAdArgs(""));
}

void BasicAd::HandleClosed() {
    if (!isPlaying) {
        Logger::LogFormat(
            "{0}.OnAdClosed this ad is not playing, not destroying and not invoking 'OnClose' event. This was "
            "properly thrown too early.",
            className_);
        return;
    }
    // Cleared before the events and Destroy(): BannerAd::Destroy() closes a banner that is still
    // playing, so with the flag left set the two would call each other without end.
    isPlaying = false;
    const AdEventArgs e = CreateAdArgs("");
    if (shouldReward) {
        OnAction.Raise(*this, e);
    }
    OnClose.Raise(*this, e);
    Destroy();
}

// An error for an ad already on screen counts as its close: listeners get OnClose, and OnAction if
// the reward was granted, but no OnShowError.
void BasicAd::HandleShowFailed(const std::string& error) {
    if (isPlaying) {
        HandleClosed();
        return;
    }
    Logger::LogFormat("{0}.OnAdShowFailed: {1}", className_, error);
    Destroy();
    OnShowError.Raise(*this, CreateAdArgs(error));
}

void BasicAd::HandleClick() { OnClick.Raise(*this, CreateAdArgs("")); }

void BasicAd::ReportFailure(const std::string& error) const {
    Logger::LogFormat("{0}.OnAdFailedToLoad: {1}", className_, error);
    if (world_ == nullptr) {
        return;
    }
    AdFailureReporting& reporting = world_->Get<AdFailureReporting>();
    // Only a draw of 10 goes on to send the report; 1 to 9 stop here, with the failure already
    // logged above.
    if (reporting.DrawOneToTen() != 10) {
        return;
    }
    MessagePayload payload(className_ + ".OnAdFailedToLoad");
    payload.values.push_back(error);
    reporting.Send(payload);
}

void BannerAd::Destroy() {
    // A playing banner is closed first; the close calls Destroy() again, which then reaches
    // DestroyBanner() with the banner no longer playing.
    if (isPlaying) {
        HandleClosed();
    }
    // Set directly, not through BeginDestroy(), because DestroyBanner() has to run on each call
    // and not just the first.
    isDestroyed = true;
    DestroyBanner();
}

}  // namespace Tandry::Ads::Providers
