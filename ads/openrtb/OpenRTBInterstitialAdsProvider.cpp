#include "ads/openrtb/OpenRTBInterstitialAdsProvider.h"

#include <exception>

#include "ads/openrtb/OpenRTBBidAnswer.h"
#include "ads/openrtb/OpenRTBBidRequest.h"
#include "engine/JsonError.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Utils::Logger;

namespace {

void LogAnswer(const TaskResult<std::string>& result) {
    if (!result.ok()) {
        Logger::LogFormat("OpenRTBInterstitialAd.Load no answer from the bidder: {0}", result.error);
        return;
    }
    try {
        Logger::LogFormat("OpenRTBInterstitialAd.Load the bidder answered: {0}", OpenRTBBidAnswer::Read(result.value).Summary());
    } catch (const engine::JsonError& error) {
        Logger::LogFormat("OpenRTBInterstitialAd.Load the bidder's answer was refused: {0}", error.what());
    }
}

}  // namespace

std::weak_ptr<OpenRTBInterstitialAd> OpenRTBInterstitialAd::WeakSelf() {
    return std::static_pointer_cast<OpenRTBInterstitialAd>(shared_from_this());
}

OpenRTBInterstitialAd::OpenRTBInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("OpenRTBInterstitialAd", provider) {}

void OpenRTBInterstitialAd::LoadHandleException() {
    Logger::Log("OpenRTBInterstitialAd.Load");
    if (Environment::OpenRTBUrl.empty()) {
        // No bidder is set: nothing to measure, and the tier still gets its answer.
        Logger::Log("OpenRTBInterstitialAd.Load no bidder is set");
        OnAdFailed(kOpenRTBFailure);
        return;
    }
    // Held weakly: the provider holds the ad while it loads, and an ad let go of meanwhile
    // (its load timed out) has no one left to tell.
    const std::shared_ptr<IAdsProvider> provider = GetProvider();
    const engine::World* world = provider != nullptr ? provider->world : nullptr;
    Utils::Http::HttpRequestProvider::CreateAsync(OpenRTBBidRequest(OpenRTBRequestContext::FromCurrent(world)))
        .ContinueWith([weak = WeakSelf()](const TaskResult<std::string>& result) {
            LogAnswer(result);
            if (const auto self = weak.lock()) {
                self->OnAdFailed(kOpenRTBFailure);
            }
        });
}

}  // namespace Tandry::Ads::Providers
