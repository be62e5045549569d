#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/Popup.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "records/Enums.h"
#include "records/Goals.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Game::Popups {

// The level's goals before play: it closes itself after 3 seconds and then starts the scene's
// start boosters. Its colour-bomb offer (coins or a video) holds the close while it runs; the
// offer is built but hidden while the booster shop before the level is missing.
class LevelGoalsPopup : public Core::Popup {
public:
    static constexpr float kAutoCloseSeconds = 3.0f;
    static constexpr int kOfferPrice = 100;

    engine::Ref<Scenes::GameScene> gameScene;
    engine::GameObject* goalGroup = nullptr;
    engine::GameObject* scoreGoalGroup = nullptr;
    engine::ui::Text* scoreGoalAmountText = nullptr;
    engine::GameObject* scoreGoalOnlyItem = nullptr;
    engine::ui::Text* scoreGoalOnlyItemText = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::GameObject* boosterBuy = nullptr;
    bool isReadyToClose = false;
    float prevAnimspeed = 1.0f;

    // Fills the goal widgets; with no start booster to offer the offer's panel is hidden.
    void SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals,
                  std::optional<Common::BoosterType> boosterOffer);
    // The offer's buttons.
    void OnBuyClicked();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;

    static LevelGoalsPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    void Hold();
    void Resume(float seconds);
    engine::Routine AutoClose(float seconds);
};

}  // namespace Gemwick::Game::Popups
