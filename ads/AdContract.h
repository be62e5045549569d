#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/AnalyticsEventArgs.h"
#include "services/Hook.h"
#include "services/MainThreadDispatcher.h"

// What the mediation core sees of an ad network: a provider stands for one configured ad unit
// of one network and produces ads on request; an ad is one load attempt that is loaded, shown
// once and destroyed. Providers and ads are shared objects: a provider holds the ad it is
// loading until the ad answers, the manager's queue holds a loaded ad, and an ad refers to its
// provider weakly, so nothing keeps a manager's providers alive after it is gone.
//
// Hooks are raised on the main thread only: BasicAd hands every network callback to the main
// thread before it changes state or raises anything (see BasicAd.h).

namespace Tandry::Ads::Providers {

class IAd;
class IAdsProvider;

// The payload of an ad: named values handed to analytics with the ad's events (a rewarded ad
// carries its "rewardSource" and "levelData").
using AdPayload = std::map<std::string, Analytics::AnalyticsValue, std::less<>>;

struct AdEventArgs {
    // The ad concerned.
    std::shared_ptr<IAd> ad;
    // The error text of a failure; empty otherwise.
    std::string error;
    // A copy of the ad's payload at the time of the event.
    AdPayload args;

    static AdEventArgs Empty() { return {}; }
};

// The sender is the ad or the provider that raises the event.
using AdEvent = Hook<const IAd&, const AdEventArgs&>;
using ProviderEvent = Hook<const IAdsProvider&, const AdEventArgs&>;

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    // A load requested through this provider has not answered yet.
    virtual bool IsSearching() const = 0;
    // Starts one load; does nothing while one is outstanding.
    virtual void SearchForAd() = 0;
    virtual bool IsSuspended() const = 0;
    // The configuration's adType ("Admob", ...).
    virtual const std::string& AdProvider() const = 0;
    virtual const std::string& TagId() const = 0;
    virtual const std::string& AdUnitId() const = 0;
    virtual const std::string& Placement() const = 0;
    virtual const std::string& Platform() const = 0;
    virtual float PriceFloor() const = 0;
    virtual float Ecpm() const = 0;
    virtual float StartSearch() const = 0;
    virtual float EndSearch() const = 0;
    virtual float RPC() const = 0;
    virtual const std::string& ScenarioId() const = 0;
    virtual const std::string& ScenarioAbTestId() const = 0;

    // The door into the world whose ad manager made the provider (set by the manager): its ads
    // hand their network callbacks through it. None for a provider made outside a world (an
    // adapter's own tests): its ads handle their callbacks where they arrive.
    std::optional<Utils::MainThreadInbox> mainThreadInbox;
    // That world, for what its ads read on its main thread (the framework root's identifier);
    // null with no inbox.
    engine::World* world = nullptr;

    // A load was started (raised inside SearchForAd, after any answer given synchronously).
    ProviderEvent OnAdSent;
    // The load answered with an ad ready, or with the network's error text.
    ProviderEvent OnAdLoad;
    ProviderEvent OnAdLoadError;
};

class IAd {
public:
    virtual ~IAd() = default;

    // The provider that made the ad; null once that provider is gone.
    virtual std::shared_ptr<IAdsProvider> GetProvider() const = 0;
    virtual void Load() = 0;
    // True when the network was asked to show the ad.
    virtual bool Show() = 0;
    virtual void Destroy() = 0;
    virtual bool IsPlaying() const = 0;
    // Replaces the ad's payload.
    virtual void PayLoad(AdPayload args) = 0;

    AdEvent OnLoad;
    AdEvent OnLoadError;
    AdEvent OnOpen;
    AdEvent OnClick;
    AdEvent OnClose;
    // The network granted the reward of this showing; raised just before OnClose.
    AdEvent OnAction;
    // The network could not show the ad it was asked to show (at once or later); the ad is torn
    // down and no close follows.
    AdEvent OnShowError;
};

}  // namespace Tandry::Ads::Providers
