#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "ads/networks/NetworkEvent.h"
#include "ads/networks/SimulatedNetwork.h"

// A simulated AdMob: interstitials, one shared rewarded-video object and banner views, answering
// after the network's latency with its fill rate (GEMWICK_ADS_ADMOB_...). A load that does not
// fill fails with "No fill" unless another text is set.
namespace Tandry::Ads::Networks {

class AdMobSdk {
public:
    AdMobSdk() = delete;

    static constexpr const char* kNoFill = "No fill";

    static void Initialize(const std::string& appId);
    static bool initialized() { return initialized_.load(); }
    static SimulatedNetwork& network();
    // Back to a network that was never started, with the environment's behaviour.
    static void ResetForTests();

private:
    static inline std::atomic<bool> initialized_{false};
};

// The request options of a load; the defaults are all any ad here asks for.
struct AdMobRequest {};

// One interstitial for one ad unit. Answers come on the network's thread while the object lives.
class AdMobInterstitial : public std::enable_shared_from_this<AdMobInterstitial> {
public:
    static std::shared_ptr<AdMobInterstitial> Create(std::string adUnitId);

    NetworkEvent<> OnAdLoaded;
    NetworkEvent<std::string> OnAdFailedToLoad;
    NetworkEvent<> OnAdOpening;
    NetworkEvent<> OnAdClosed;
    NetworkEvent<> OnAdLeavingApplication;

    void LoadAd(const AdMobRequest& request);
    bool IsLoaded() const { return loaded_.load(); }
    bool destroyed() const { return destroyed_.load(); }
    void Show();
    void Destroy();
    // The network's answer to a load that filled.
    void MarkLoaded() { loaded_.store(true); }

private:
    explicit AdMobInterstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    const std::string adUnitId_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroyed_{false};
};

// The network's single rewarded-video object, shared by every rewarded ad.
class AdMobRewardedVideo {
public:
    static AdMobRewardedVideo& Instance();

    NetworkEvent<> OnAdLoaded;
    NetworkEvent<std::string> OnAdFailedToLoad;
    NetworkEvent<> OnAdOpening;
    NetworkEvent<> OnAdStarted;
    NetworkEvent<> OnAdRewarded;
    NetworkEvent<> OnAdClosed;
    NetworkEvent<> OnAdLeavingApplication;

    // A load while one is outstanding changes nothing; with a video loaded it reports that one
    // loaded again.
    void LoadAd(const AdMobRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_.load(); }
    void Show();
    // Drops the loaded video and every listener, for tests.
    void ResetForTests();

private:
    AdMobRewardedVideo() = default;

    std::atomic<bool> loading_{false};
    std::atomic<bool> loaded_{false};
    mutable std::mutex lock_;
    // The ad unit of the video held or being loaded.
    std::string adUnitId_;
};

// A banner size: the smart banner (the screen's width) or a fixed one.
struct AdMobAdSize {
    int width = 320;
    int height = 50;
    bool smart = false;

    static AdMobAdSize SmartBanner() { return {-1, -2, true}; }
};

// Where the network places a banner view.
enum class AdMobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class AdMobBannerView : public std::enable_shared_from_this<AdMobBannerView> {
public:
    static std::shared_ptr<AdMobBannerView> Create(std::string adUnitId, AdMobAdSize size, AdMobAdPosition position);

    NetworkEvent<> OnAdLoaded;
    NetworkEvent<std::string> OnAdFailedToLoad;
    NetworkEvent<> OnAdOpening;
    NetworkEvent<> OnAdClosed;

    AdMobAdSize size() const { return size_; }
    AdMobAdPosition position() const { return position_; }
    bool visible() const { return visible_.load(); }
    bool destroyed() const { return destroyed_.load(); }

    void LoadAd(const AdMobRequest& request);
    void Hide();
    void Show();
    // Takes the view off the screen for good; a second call does nothing.
    void Destroy();
    // The network's answer to a load that filled.
    void MarkLoaded() { loaded_.store(true); }

private:
    AdMobBannerView(std::string adUnitId, AdMobAdSize size, AdMobAdPosition position)
        : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

    const std::string adUnitId_;
    const AdMobAdSize size_;
    const AdMobAdPosition position_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> visible_{false};
    std::atomic<SimulatedNetwork::ShowId> shown_{0};
    std::atomic<bool> destroyed_{false};
};

}  // namespace Tandry::Ads::Networks
