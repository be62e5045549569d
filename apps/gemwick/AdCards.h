#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ads/sim/SimAdSdk.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::App {

// Draws the simulated networks' creatives in the window, over every scene: an interstitial is
// a full-screen test card whose close button appears after a few seconds, a rewarded video a
// card with a countdown that grants the reward at its end (closing before pays nothing), a
// banner a strip at the bottom of the screen. A card takes every tap while it is up. The
// component lives on its own canvas object, kept across scene loads.
class AdCards final : public engine::Component, public Tandry::Ads::Sim::ISimAdPresenter {
public:
    static constexpr int kSortingOrder = 1100;
    // How long an interstitial keeps its close button back, and how long a video plays.
    static constexpr float kInterstitialCloseDelay = 3.0f;
    static constexpr float kRewardedSeconds = 5.0f;

    // Makes the canvas object, which draws the ads of every simulated network until it is
    // destroyed.
    static AdCards& Create(engine::World& world);

    bool Present(std::uint64_t showId, const Tandry::Ads::Sim::SimCreative& creative,
                 Tandry::Ads::Sim::SimShowEvents events) override;
    void Remove(std::uint64_t showId) override;

    // Whether a full-screen card is up.
    bool CardShown() const { return card_.get() != nullptr; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildCard(const Tandry::Ads::Sim::SimCreative& creative);
    void CloseCard();

    engine::Ref<engine::GameObject> card_;
    engine::ui::Text* countdownText_ = nullptr;
    engine::Ref<engine::GameObject> closeButton_;
    Tandry::Ads::Sim::SimShowEvents cardEvents_;
    bool rewardedCard_ = false;
    bool rewardGranted_ = false;
    float cardSeconds_ = 0;
    // Banners on screen by the SDK's showing id.
    std::map<std::uint64_t, engine::Ref<engine::GameObject>> banners_;
};

}  // namespace Gemwick::App
