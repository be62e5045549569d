#pragma once

#include <vector>

#include "core/Popup.h"
#include "flow/economy/LivesSystem.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Popups {

// The lives popup: the lives as pictures, the time to the next one, a refill for coins and a
// rewarded video worth one life.
class BuyLivesPopup : public Core::Popup {
public:
    std::string lifeSprite = "life";
    std::string emptyLifeSprite = "lifeEmpty";
    std::vector<engine::ui::Image*> lifeImages;
    engine::ui::Text* refillCostText = nullptr;
    engine::ui::Text* timeToNextLifeText = nullptr;
    engine::ParticleSystem* lifeParticles = nullptr;
    engine::GameObject* refillButton = nullptr;
    engine::ui::Image* refillButtonImage = nullptr;
    std::string refillButtonDisabledSprite = "buttonDisabled";

    void OnRefillButtonPressed();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;
    void AfterOpen() override;
    bool refillEnabled() const;

    static BuyLivesPopup& Create(engine::GameObject& canvas);

protected:
    void OnDestroy() override;

private:
    void ShowLives(int lives);
    void DisableRefillButton();

    Common::LivesSystem::Listener lives_;
};

}  // namespace Gemwick::Game::Popups
