#pragma once

#include <optional>

#include "core/Popup.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Game::Popups {

// The limit ran out with goals left: extra moves or seconds for coins, or for a video (never
// both offered), or Exit to the lose popup. Short of coins, the coin shop opens in its place and
// this popup opens again when the shop closes.
class NoMovesOrTimePopup : public Core::Popup {
public:
    engine::Ref<Scenes::GameScene> gameScene;
    engine::GameObject* buyButton = nullptr;
    engine::ui::Text* numCoinsText = nullptr;
    engine::GameObject* movesGroup = nullptr;
    engine::GameObject* timeGroup = nullptr;
    engine::ui::Text* title1Text = nullptr;
    engine::ui::Text* title2Text = nullptr;
    engine::ui::Text* numExtraMovesText = nullptr;
    engine::ui::Text* costText = nullptr;
    // Sparks over the coins, played when the coins are paid.
    engine::ParticleSystem* coinParticles = nullptr;
    engine::GameObject* girl = nullptr;
    engine::GameObject* boy = nullptr;

    void SetGameScene(Scenes::GameScene& scene);
    void OnPlayClicked();
    void OnExitClicked();
    // The back key: asks before giving the level up, as the pause popup's quit does.
    void AskToGiveUp();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;

    static NoMovesOrTimePopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    bool TimeLimited() const;
    void OpenCoinShop();
    Tandry::EventData_Level BuyEventData() const;
};

// Over the no-moves popup: Give up loses the level as that popup's own button does; Keep playing
// (or the back key) goes back to the offer.
class GiveUpPopup : public Core::Popup {
public:
    static constexpr const char* kName = "Popups/GiveUpPopup";

    engine::Ref<Scenes::GameScene> gameScene;
    engine::Ref<NoMovesOrTimePopup> offer;

    void OnGiveUpClicked();

    static GiveUpPopup& Create(engine::GameObject& canvas);
};

}  // namespace Gemwick::Game::Popups
