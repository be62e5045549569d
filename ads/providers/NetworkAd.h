#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/BasicAd.h"
#include "ads/providers/NetworkSubscriptions.h"

namespace Tandry::Ads::Providers {

// What every interstitial and rewarded adapter has in common beyond BasicAd: the listeners it
// attached to its network, the route of its network format's class-wide callbacks (none for a
// network whose callbacks come from the ad's own network object), the numbered trace lines
// after the adapter's class name, and the teardown. The teardown runs once: it clears the
// playing and loading flags, detaches every listener the ad attached, leaves the route, and
// releases the network's object where the adapter holds one; an error while doing so is logged
// and ignored.
class NetworkAd : public BasicAd {
public:
    NetworkAd(std::string className, const std::shared_ptr<IAdsProvider>& provider, SharedCallbackRoute* route = nullptr);
    ~NetworkAd() override;

    void Destroy() final;
    std::size_t attachedCallbacks() const { return subscriptions_.size(); }

protected:
    // A trace line: the class name, then `step` (".Load").
    void Trace(std::string_view step) const;
    // The ad asked its network to load, or to show it: the route's callbacks are its from now on.
    void AskedToLoad();
    void AskedToShow();
    // Releases the network's own object in the teardown; true when the adapter holds one.
    virtual bool ReleaseNetworkObject() { return false; }

    NetworkSubscriptions subscriptions_;

private:
    SharedCallbackRoute* route_;
};

}  // namespace Tandry::Ads::Providers
