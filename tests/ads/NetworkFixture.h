#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/BasicAd.h"
#include "ads/ProvidersApi.h"
#include "ads/networks/AdMobSdk.h"
#include "ads/networks/AppLovinSdk.h"
#include "ads/networks/AudienceNetworkSdk.h"
#include "ads/networks/IronSourceSdk.h"
#include "ads/networks/MoPubSdk.h"
#include "ads/providers/AppLovinAdapters.h"
#include "ads/providers/MoPubAdapters.h"
#include "services/MainThreadDispatcher.h"

// The adapters' tests drive the simulated networks step by step: a stepped network holds every
// answer until the test runs it, on the test's thread, which is the main thread.
namespace Tandry::Ads::Testing {

using Providers::AdEventArgs;
using Providers::IAd;
using Providers::IAdsProvider;

// Every simulated network back to its start, stepped or answering from its own thread.
inline void ResetNetworks(bool stepped) {
    Networks::AdMobSdk::ResetForTests();
    Networks::AudienceNetworkSdk::ResetForTests();
    Networks::IronSource::ResetForTests();
    Networks::IronSourceEvents::ClearForTests();
    Networks::AppLovin::ResetForTests();
    ::AppLovinEventDispatcher::ClearForTests();
    Networks::MoPub::ResetForTests();
    Networks::MoPubManager::ClearForTests();
    Providers::MoPubInitializer::ResetForTests();
    ProvidersApi::ResetForTests();
    for (Networks::SimulatedNetwork* network :
         {&Networks::AdMobSdk::network(), &Networks::AudienceNetworkSdk::network(), &Networks::IronSource::network(),
          &Networks::AppLovin::network(), &Networks::MoPub::network()}) {
        network->SetStepped(stepped);
        network->Configure({1.0f, 0, ""});
    }
}

// Runs every held answer of every stepped network, and what they bring about, until all are
// quiet.
inline void RunNetworks() {
    for (int pass = 0; pass < 16; ++pass) {
        std::size_t ran = 0;
        for (Networks::SimulatedNetwork* network :
             {&Networks::AdMobSdk::network(), &Networks::AudienceNetworkSdk::network(), &Networks::IronSource::network(),
              &Networks::AppLovin::network(), &Networks::MoPub::network()}) {
            ran += network->RunPending();
        }
        if (ran == 0) return;
    }
}

inline ProviderData NetworkTag(std::string adType, std::string adUnitId) {
    ProviderData data;
    data.adType = std::move(adType);
    data.tagId = "tag-" + adUnitId;
    data.adUnitId = std::move(adUnitId);
    data.placement = "placement";
    data.cpm = 1.0f;
    return data;
}

// What a provider and the ads it made reported, in order: "sent", "loaded", "error: ...",
// "open", "click", "action", "close".
struct AdRecorder {
    std::vector<std::string> steps;
    std::vector<std::shared_ptr<IAd>> loaded;
    std::vector<Subscription> tokens;

    void Watch(IAdsProvider& provider) {
        tokens.push_back(provider.OnAdSent.Subscribe([this](const IAdsProvider&, const AdEventArgs& e) {
            steps.push_back("sent");
            WatchAd(*e.ad);
        }));
        tokens.push_back(provider.OnAdLoad.Subscribe([this](const IAdsProvider&, const AdEventArgs& e) {
            steps.push_back("loaded");
            loaded.push_back(e.ad);
        }));
        tokens.push_back(provider.OnAdLoadError.Subscribe([this](const IAdsProvider&, const AdEventArgs& e) {
            steps.push_back("error: " + e.error);
        }));
    }
    void WatchAd(IAd& ad) {
        const std::pair<Providers::AdEvent*, const char*> events[] = {
            {&ad.OnOpen, "open"}, {&ad.OnClick, "click"}, {&ad.OnAction, "action"}, {&ad.OnClose, "close"}};
        for (const auto& [event, name] : events) {
            tokens.push_back(event->Subscribe([this, name](const IAd&, const AdEventArgs&) { steps.push_back(name); }));
        }
    }
    std::string Last() const { return steps.empty() ? "" : steps.back(); }
};

// Two providers of one network, of ad units "unit-a" and "unit-b", each watched by its own
// recorder.
struct TwoProviders {
    template <class Make>
    explicit TwoProviders(Make make) : first(make("unit-a")), second(make("unit-b")) {
        a.Watch(*first);
        b.Watch(*second);
    }
    void SearchBoth() const {
        first->SearchForAd();
        second->SearchForAd();
    }

    std::shared_ptr<IAdsProvider> first;
    std::shared_ptr<IAdsProvider> second;
    AdRecorder a;
    AdRecorder b;
};

// The steps of an ad loaded, shown to its end and closed.
inline std::vector<std::string> WatchedSteps(bool rewarded) {
    std::vector<std::string> steps{"sent", "loaded", "open"};
    if (rewarded) steps.push_back("action");
    steps.push_back("close");
    return steps;
}

class NetworkTest : public testing::Test {
protected:
    void SetUp() override {
        ResetNetworks(true);
    }
    void TearDown() override {
        ResetNetworks(false);
    }

    static void RunNetworks() { Testing::RunNetworks(); }
};

}  // namespace Tandry::Ads::Testing
