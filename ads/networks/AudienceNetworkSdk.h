#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "ads/networks/NetworkEvent.h"
#include "ads/networks/SimulatedNetwork.h"

namespace engine {
class GameObject;
}

// A simulated Audience Network: interstitials, rewarded videos and banner views, each object
// with callbacks of its own, answering after the network's latency with its fill rate
// (GEMWICK_ADS_AUDIENCENETWORK_...). A placement loaded again sooner than the reload interval
// after its last load fails with the network's rate-limit text.
namespace Tandry::Ads::Networks {

class AudienceNetworkSdk {
public:
    AudienceNetworkSdk() = delete;

    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kTooFrequently = "Ad was re-loaded too frequently";

    static SimulatedNetwork& network();
    // The shortest time between two loads of one placement; 0 (the default, or
    // GEMWICK_ADS_AUDIENCENETWORK_RELOAD_MS) for no limit.
    static void SetReloadInterval(std::chrono::milliseconds interval);
    static void ResetForTests();

    // The failure text of a load of `placement` now, or "" when it fills. Counts the load.
    static std::string DecideLoad(const std::string& placement);

private:
    static inline std::mutex lock_;
    static inline std::chrono::milliseconds reloadInterval_{0};
    static inline std::map<std::string, std::chrono::steady_clock::time_point> lastLoads_;
};

// A full-screen ad object (interstitial or rewarded video) for one placement. After the player
// closes it the network reports the close, then the end of the ad's screen.
class AudienceNetworkFullScreenAd : public std::enable_shared_from_this<AudienceNetworkFullScreenAd> {
public:
    NetworkEvent<> DidLoad;
    NetworkEvent<std::string> DidFailWithError;
    NetworkEvent<> WillLogImpression;
    NetworkEvent<> DidClick;
    NetworkEvent<> DidClose;
    NetworkEvent<> ActivityDestroyed;

    const std::string& placementId() const { return placementId_; }
    // The scene object's name the ad registered with; "" before.
    std::string registeredWith() const;

    void Register(const engine::GameObject& owner);
    void LoadAd();
    // Loaded, not yet shown and not disposed.
    bool IsValid() const { return loaded_.load() && !disposed_.load(); }
    // False when the ad is not valid.
    bool Show();
    void Dispose();
    bool disposed() const { return disposed_.load(); }
    // The system tears the ad's screen down without a close.
    void DestroyActivity();

protected:
    AudienceNetworkFullScreenAd(std::string placementId, std::string format)
        : placementId_(std::move(placementId)), format_(std::move(format)) {}

private:
    const std::string placementId_;
    const std::string format_;
    mutable std::mutex lock_;
    std::string registeredWith_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> disposed_{false};
    std::atomic<SimulatedNetwork::ShowId> shown_{0};
};

class AudienceNetworkInterstitial final : public AudienceNetworkFullScreenAd {
public:
    static std::shared_ptr<AudienceNetworkInterstitial> Create(std::string placementId) {
        return std::shared_ptr<AudienceNetworkInterstitial>(new AudienceNetworkInterstitial(std::move(placementId)));
    }

private:
    explicit AudienceNetworkInterstitial(std::string placementId)
        : AudienceNetworkFullScreenAd(std::move(placementId), "interstitial") {}
};

class AudienceNetworkRewardedVideo final : public AudienceNetworkFullScreenAd {
public:
    static std::shared_ptr<AudienceNetworkRewardedVideo> Create(std::string placementId) {
        return std::shared_ptr<AudienceNetworkRewardedVideo>(new AudienceNetworkRewardedVideo(std::move(placementId)));
    }

private:
    explicit AudienceNetworkRewardedVideo(std::string placementId)
        : AudienceNetworkFullScreenAd(std::move(placementId), "rewarded") {}
};

// The network's banner sizes: 320 wide and 50 or 90 high, and the 300 x 250 rectangle.
enum class AudienceNetworkAdSize { BANNER_HEIGHT_50, BANNER_HEIGHT_90, RECTANGLE_HEIGHT_250 };
enum class AudienceNetworkAdPosition { TOP, BOTTOM };

class AudienceNetworkAdView : public std::enable_shared_from_this<AudienceNetworkAdView> {
public:
    static std::shared_ptr<AudienceNetworkAdView> Create(std::string placementId, AudienceNetworkAdSize size) {
        return std::shared_ptr<AudienceNetworkAdView>(new AudienceNetworkAdView(std::move(placementId), size));
    }

    NetworkEvent<> AdViewDidLoad;
    NetworkEvent<std::string> AdViewDidFailWithError;
    NetworkEvent<> AdViewWillLogImpression;
    NetworkEvent<> AdViewDidClick;

    AudienceNetworkAdSize size() const { return size_; }
    std::string registeredWith() const;
    // Where the view was last shown; meaningful once shown.
    AudienceNetworkAdPosition position() const { return position_.load(); }
    bool visible() const { return visible_.load(); }

    void Register(const engine::GameObject& owner);
    void LoadAd();
    bool IsValid() const { return !disposed_.load(); }
    // Shows the loaded view; the impression follows on the network's thread.
    bool Show(AudienceNetworkAdPosition position);
    void Dispose();
    bool disposed() const { return disposed_.load(); }

private:
    AudienceNetworkAdView(std::string placementId, AudienceNetworkAdSize size)
        : placementId_(std::move(placementId)), size_(size) {}

    const std::string placementId_;
    const AudienceNetworkAdSize size_;
    mutable std::mutex lock_;
    std::string registeredWith_;
    std::atomic<AudienceNetworkAdPosition> position_{AudienceNetworkAdPosition::BOTTOM};
    std::atomic<bool> loaded_{false};
    std::atomic<bool> visible_{false};
    std::atomic<bool> disposed_{false};
    std::atomic<SimulatedNetwork::ShowId> shown_{0};
};

}  // namespace Tandry::Ads::Networks
