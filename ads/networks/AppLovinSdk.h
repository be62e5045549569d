#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "ads/networks/SimulatedNetwork.h"

// A simulated AppLovin: interstitials and rewarded interstitials by zone, answering after the
// network's latency with its fill rate (GEMWICK_ADS_APPLOVIN_...). The network reports nothing
// to the ad that asked: it sends event texts ("LOADEDINTER", "HIDDENREWARDED", ...) to the one
// scene object named as its listener, through the receiver that object registered.
namespace Tandry::Ads::Networks {

class AppLovin {
public:
    AppLovin() = delete;

    // Receives the network's event texts, on the network's thread.
    using Receiver = std::function<void(const std::string& eventText)>;

    static SimulatedNetwork& network();

    static void SetSdkKey(const std::string& key);
    static bool hasSdkKey();
    static void InitializeSdk();
    static bool initialized() { return initialized_.load(); }
    // Names the scene object that receives the event texts.
    static void SetEventReceiverObject(const std::string& objectName);
    static std::string listener();
    // What the scene object `objectName` does with a text sent to it; null to stop receiving.
    static void RegisterReceiver(const std::string& objectName, Receiver receiver);

    static void PreloadInterstitial(const std::string& zoneId);
    static bool HasPreloadedInterstitial(const std::string& zoneId);
    static void ShowInterstitialForZoneId(const std::string& zoneId);

    static void LoadRewardedInterstitial(const std::string& zoneId);
    static bool IsIncentInterstitialReady(const std::string& zoneId);
    static void ShowRewardedInterstitial(const std::string& zoneId);

    // Sends an event text to the listener as the network would, on the network's thread.
    static void SendEvent(std::string text);
    static void ResetForTests();

private:
    enum class Zone { None, Loading, Ready };

    static void Load(std::map<std::string, Zone>& zones, const std::string& zoneId, const char* loaded, const char* failed);

    static inline std::atomic<bool> initialized_{false};
    static inline std::mutex lock_;
    static inline std::string sdkKey_;
    static inline std::string listener_;
    static inline std::map<std::string, Receiver> receivers_;
    static inline std::map<std::string, Zone> interstitials_;
    static inline std::map<std::string, Zone> rewarded_;
};

}  // namespace Tandry::Ads::Networks
