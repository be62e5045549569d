#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ads/networks/NetworkEvent.h"
#include "ads/networks/SimulatedNetwork.h"

// A simulated MoPub: interstitials and rewarded videos by ad unit, answering after the network's
// latency with its fill rate (GEMWICK_ADS_MOPUB_...). Its callbacks are class-wide events that
// name the ad unit concerned; every listener hears every one.
namespace Tandry::Ads::Networks {

class MoPubManager {
public:
    MoPubManager() = delete;

    static inline NetworkEvent<std::string> OnInterstitialLoadedEvent;
    // The second argument is the failure text: the configured error, or MoPub::kNoFill when there
    // is none.
    static inline NetworkEvent<std::string, std::string> OnInterstitialFailedEvent;
    static inline NetworkEvent<std::string> OnInterstitialDismissedEvent;
    static inline NetworkEvent<std::string> OnInterstitialShownEvent;
    static inline NetworkEvent<std::string> OnInterstitialClickedEvent;

    static inline NetworkEvent<std::string> OnRewardedVideoLoadedEvent;
    static inline NetworkEvent<std::string, std::string> OnRewardedVideoFailedEvent;
    static inline NetworkEvent<std::string> OnRewardedVideoShownEvent;
    static inline NetworkEvent<std::string> OnRewardedVideoClickedEvent;
    // Raised with kNotReady when a show finds the unit None or Loading.
    static inline NetworkEvent<std::string, std::string> OnRewardedVideoFailedToPlayEvent;
    // After the unit come the reward's name and its amount.
    static inline NetworkEvent<std::string, std::string, float> OnRewardedVideoReceivedRewardEvent;
    static inline NetworkEvent<std::string> OnRewardedVideoClosedEvent;

    static void ClearForTests();
};

// A rewarded video's mediation settings; none are given here.
struct MoPubMediationSetting {};

class MoPub {
public:
    MoPub() = delete;

    static constexpr const char* kNoFill = "No ads found.";
    static constexpr const char* kNotReady = "The rewarded video is not ready to play.";

    static SimulatedNetwork& network();

    static void InitializeSdk(const std::string& adUnitId);
    static bool initialized() { return initialized_.load(); }
    // The ad units the SDK was started with, one per start.
    static std::vector<std::string> initializations();
    static void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    static void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    static std::vector<std::string> interstitialPlugins();
    static std::vector<std::string> rewardedPlugins();

    static void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords = "");
    static void ShowInterstitialAd(const std::string& adUnitId);

    // Only adUnitId has an effect; the other arguments are accepted and ignored.
    static void RequestRewardedVideo(const std::string& adUnitId, const std::vector<MoPubMediationSetting>& mediationSettings = {},
                                     const std::string& keywords = "", double latitude = 99999.0,
                                     double longitude = 99999.0, const std::string& customerId = "");
    static void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData = "");
    // Also false while a video that was ready is being loaded again.
    static bool HasRewardedVideo(const std::string& adUnitId);

    static void ResetForTests();

private:
    // None has to stay the value 0: [] on the maps creates a missing unit with it, and that must
    // mean nothing is loaded.
    enum class Unit { None, Loading, Ready };

    static std::string FailureText();
    // Loads one ad unit of a format and answers it after the latency through that format's events.
    static void Request(std::map<std::string, Unit>& units, const std::string& adUnitId, NetworkEvent<std::string>& loaded,
                        NetworkEvent<std::string, std::string>& failed);

    static inline std::atomic<bool> initialized_{false};
    // Guards the three lists and both maps; initialized_ is atomic and read without it.
    static inline std::mutex lock_;
    static inline std::vector<std::string> initializations_;
    static inline std::vector<std::string> interstitialPlugins_;
    static inline std::vector<std::string> rewardedPlugins_;
    static inline std::map<std::string, Unit> interstitials_;
    static inline std::map<std::string, Unit> rewarded_;
};

}  // namespace Tandry::Ads::Networks
