#pragma once

#include <string>

#include "engine/Component.h"
#include "flow/economy/LivesSystem.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::UI {

// The lives counter: the count and the time to the next life, "∞" and "Unlimited" before the
// counting level. Its button opens the lives popup while lives are missing.
class BuyLivesBar : public engine::Component {
public:
    Core::BaseScene* scene = nullptr;
    std::string enabledLifeSprite = "life";
    std::string disabledLifeSprite = "lifeEmpty";
    engine::ui::Image* lifeImage = nullptr;
    engine::ui::Text* numLivesText = nullptr;
    engine::ui::Text* timeToNextLifeText = nullptr;
    engine::ui::Image* buttonImage = nullptr;
    std::string enabledButtonSprite = "plus";
    std::string disabledButtonSprite = "plusDisabled";

    void OnCountdownUpdated(double timeLeft, int lives);
    void OnCountdownFinished(int lives);
    void OnButtonPressed();

    static BuyLivesBar& Create(engine::GameObject& parent, Core::BaseScene& scene);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Below the counting level lives are not counted: the bar shows so and nothing else.
    bool ShowUnlimited();

    Common::LivesSystem::Listener lives_;
};

}  // namespace Gemwick::Game::UI
