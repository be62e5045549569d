#pragma once

#include <string>

#include "core/Popup.h"
#include "services/Hook.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Popups {

// The coin shop: the balance, one row per coin pack of the configuration sold through the
// store, and a rewarded video worth 100 coins.
class BuyCoinsPopup : public Core::Popup {
public:
    static constexpr int coinsRVAmount = 100;

    engine::GameObject* iapItemsParent = nullptr;
    engine::ui::Text* numCoinsText = nullptr;
    engine::ParticleSystem* coinsParticles = nullptr;
    engine::GameObject* closeButton = nullptr;
    // Where the shop was opened from, reported with its events ("LevelMap", "BuyLivesPopup").
    std::string openingSourceTag;

    void OnCoinsChanged(int numCoins);
    void OnBuyButtonPressed(int numCoins);
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;
    void AfterOpen() override;
    // Each row shows whether the store is working on its pack.
    void ShowPending();

    // The level being played when the shop is over a level scene; all zeros elsewhere.
    Tandry::EventData_Level LevelRecord() const;

    static BuyCoinsPopup& Create(engine::GameObject& canvas);

protected:
    void OnDestroy() override;

private:
    Tandry::Subscription coins_;
};

}  // namespace Gemwick::Game::Popups
