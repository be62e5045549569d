/*
 * Holds the teardown and route bookkeeping shared by the network adapters. An ad joins its route
 * when it asks to load or show, and leaves it in Destroy or, at the latest, in its destructor.
 */
#include "ads/providers/NetworkAd.h"

#include <exception>

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Utils::Logger;

NetworkAd::NetworkAd(std::string className, const std::shared_ptr<IAdsProvider>& provider, SharedCallbackRoute* route)
    : BasicAd(std::move(className), provider), route_(route) {}

// The route keeps raw pointers, so an ad that was never destroyed explicitly must still leave
// here; forgetting twice is harmless.
NetworkAd::~NetworkAd() {
    if (route_ != nullptr) route_->Forget(this);
}

void NetworkAd::Trace(std::string_view step) const { Logger::LogFormat("{0}{1}", ClassName(), step); }

void NetworkAd::AskedToLoad() {
    if (route_ != nullptr) route_->Asked(this);
}

void NetworkAd::AskedToShow() {
    if (route_ != nullptr) route_->Shows(this);
}

void NetworkAd::Destroy() {
    if (!BeginDestroy()) return;
    Trace(".Destroy");
    // Cleared outside the try, so both flags are down even if a later step throws.
    isPlaying = false;
    isLoading = false;
    try {
        subscriptions_.DetachAll();
        if (route_ != nullptr) route_->Forget(this);
        ReleaseNetworkObject();
    } catch (const std::exception& error) {
        Logger::LogFormat("{0}.Destroy::Catch {1}", ClassName(), error.what());
    }
}

}  // namespace Tandry::Ads::Providers
