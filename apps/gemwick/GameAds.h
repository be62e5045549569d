#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ads/AdNetworks.h"
#include "engine/World.h"
#include "ads/ProvidersApi.h"
#include "ads/RewardedOptionPolicy.h"
#include "ads/providers/AdNetworkAdapters.h"
#include "services/TandryManager.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Tandry::Ads {
class BannerAdsManager;
class InterstitialAdsManager;
class RewardedAdsManager;
}  // namespace Tandry::Ads

namespace Gemwick::App {

class AdCards;

// The ad mediation of the desktop game: the three managers beside the framework root, over every
// network's adapter and its simulated network, with their creatives drawn in the window. Made before the world (main
// declares it first), so the networks, the sound and the rewarded policy outlive every scene
// object that refers to them.
// The safe area's insets the development setting SafeAreaInsets asks for ("left,top,right,bottom"
// in pixels), to try a notched screen on the desktop; none when it is empty, and none, with an
// error in the engine log, when it does not read.
engine::Screen::Insets SafeAreaInsetsSetting();

class GameAds {
public:
    GameAds();
    ~GameAds();
    GameAds(const GameAds&) = delete;
    GameAds& operator=(const GameAds&) = delete;

    // Adds the managers to `root` (the framework root's object, before the root itself) and
    // plugs them and the rewarded policy into `setup`. With `window`, the creatives are drawn.
    void Install(engine::World& world, engine::GameObject& root, Tandry::TandrySetup& setup, bool window);

    // For a scripted run: the simulated networks answer on the game's clock, in an order the
    // run's seed fixes, so that the run replays exactly.
    void AnswerOnGameClock(std::uint64_t seed);

    Tandry::Ads::InterstitialAdsManager* interstitial() const { return interstitial_; }
    Tandry::Ads::RewardedAdsManager* rewarded() const { return rewarded_; }
    Tandry::Ads::BannerAdsManager* banner() const { return banner_; }

private:
    // The sound service of the world the ads were installed in.
    class GameSound final : public Tandry::Ads::IAdSound {
    public:
        void TempMuteStart() override;
        void TempMuteStop() override;

        engine::World* world = nullptr;
    };

    // The scenario trees the managers search: the stored ones, else the shipped default read
    // once (a first run offline stores none).
    const Tandry::Ads::AdUnits* CurrentAdUnits();

    engine::World* world_ = nullptr;
    std::optional<Tandry::Ads::AdUnits> shippedAdUnits_;
    bool shippedRead_ = false;
    bool onGameClock_ = false;
    Tandry::Ads::Providers::AdNetworkAdapters networks_;
    Tandry::Ads::ProvidersApi providersApi_;
    GameSound sound_;
    std::unique_ptr<Tandry::Ads::RewardedOptionPolicy> policy_;
    Tandry::Ads::InterstitialAdsManager* interstitial_ = nullptr;
    Tandry::Ads::RewardedAdsManager* rewarded_ = nullptr;
    Tandry::Ads::BannerAdsManager* banner_ = nullptr;
};

}  // namespace Gemwick::App
