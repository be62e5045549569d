#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ads/networks/NetworkEvent.h"
#include "ads/networks/SimulatedNetwork.h"

// A simulated IronSource: one agent for the whole application, whose callbacks are class-wide
// events (every listener hears every callback, whichever placement it concerns). It fetches a
// rewarded video by itself once started and after each one shown, loads interstitials (each load
// answered on its own) and one banner on request, and caps the placements it is told to cap. It answers after the network's
// latency with its fill rate (GEMWICK_ADS_IRONSOURCE_...); GEMWICK_ADS_IRONSOURCE_CAPPED names
// capped placements, comma-separated.
namespace Tandry::Ads::Networks {

struct IronSourceError {
    int code = 0;
    std::string description;
};

enum class IronSourceBannerPosition { TOP, BOTTOM };

struct IronSourceBannerSize {
    int width = 320;
    int height = 50;

    static IronSourceBannerSize BANNER() { return {320, 50}; }
};

class IronSourceEvents {
public:
    IronSourceEvents() = delete;

    static inline NetworkEvent<> onInterstitialAdReadyEvent;
    static inline NetworkEvent<IronSourceError> onInterstitialAdLoadFailedEvent;
    static inline NetworkEvent<> onInterstitialAdOpenedEvent;
    static inline NetworkEvent<> onInterstitialAdClosedEvent;
    static inline NetworkEvent<IronSourceError> onInterstitialAdShowFailedEvent;
    static inline NetworkEvent<> onInterstitialAdClickedEvent;

    static inline NetworkEvent<bool> onRewardedVideoAvailabilityChangedEvent;
    static inline NetworkEvent<> onRewardedVideoAdOpenedEvent;
    static inline NetworkEvent<> onRewardedVideoAdClosedEvent;
    static inline NetworkEvent<std::string> onRewardedVideoAdRewardedEvent;
    static inline NetworkEvent<IronSourceError> onRewardedVideoAdShowFailedEvent;
    static inline NetworkEvent<std::string> onRewardedVideoAdClickedEvent;

    static inline NetworkEvent<> onBannerAdLoadedEvent;
    static inline NetworkEvent<IronSourceError> onBannerAdLoadFailedEvent;
    static inline NetworkEvent<> onBannerAdClickedEvent;

    static void ClearForTests();
};

class IronSource {
public:
    IronSource() = delete;

    static constexpr int kNoFillCode = 509;
    static constexpr const char* kNoFill = "No ads to show";
    static constexpr int kNotReadyCode = 520;
    static constexpr const char* kNotReady = "Show called while no ad is ready";

    static SimulatedNetwork& network();

    // Starts the agent for the ad units named ("rewardedvideo", "interstitial", "banner"); a
    // rewarded-video unit starts the first fetch. A second call does nothing.
    static void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    static bool initialized() { return initialized_.load(); }
    static std::vector<std::string> initializedUnits();
    static void onApplicationPause(bool paused);
    static bool paused() { return paused_.load(); }

    static void loadInterstitial();
    static bool isInterstitialReady() { return interstitialReady_.load() > 0; }
    static bool isInterstitialPlacementCapped(const std::string& placement);
    static void showInterstitial(const std::string& placement);

    static bool isRewardedVideoAvailable() { return rewardedAvailable_.load(); }
    static bool isRewardedVideoPlacementCapped(const std::string& placement);
    static void showRewardedVideo(const std::string& placement);

    static bool isBannerPlacementCapped(const std::string& placement);
    static void loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position, const std::string& placement);
    static void hideBanner();
    static void displayBanner();
    static void destroyBanner();
    static bool bannerVisible() { return bannerVisible_.load(); }
    static IronSourceBannerPosition bannerPosition() { return bannerPosition_.load(); }
    static IronSourceBannerSize bannerSize();

    // Caps or uncaps a placement (of any format).
    static void SetPlacementCapped(const std::string& placement, bool capped);
    // Makes a rewarded video available at once (true) or takes it away, as a fetch would.
    static void SetRewardedVideoAvailable(bool available);
    static void ResetForTests();

private:
    static bool IsCapped(const std::string& placement);
    // Takes one from a count above 0; false when it was 0.
    static bool TakeOne(std::atomic<int>& count);
    static IronSourceError LoadError();
    static void FetchRewardedVideo();

    static inline std::atomic<bool> initialized_{false};
    static inline std::atomic<bool> paused_{false};
    // Each load is answered on its own; the interstitials loaded wait to be shown, one a show.
    static inline std::atomic<int> interstitialReady_{0};
    static inline std::atomic<int> interstitialLoading_{0};
    static inline std::atomic<unsigned> interstitialGeneration_{0};
    static inline std::atomic<bool> rewardedAvailable_{false};
    static inline std::atomic<bool> rewardedFetching_{false};
    static inline std::atomic<bool> bannerLoaded_{false};
    static inline std::atomic<bool> bannerVisible_{false};
    static inline std::atomic<IronSourceBannerPosition> bannerPosition_{IronSourceBannerPosition::BOTTOM};
    static inline std::atomic<SimulatedNetwork::ShowId> bannerShow_{0};
    static inline std::mutex lock_;
    static inline std::set<std::string> capped_;
    static inline std::vector<std::string> units_;
    static inline IronSourceBannerSize bannerSize_;
    // Counts loads, so that an answer for a destroyed banner is dropped.
    static inline std::atomic<unsigned> bannerGeneration_{0};
};

}  // namespace Tandry::Ads::Networks
