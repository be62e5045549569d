#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Popup.h"
#include "engine/Ref.h"
#include "records/Enums.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::UI {
class BuyBoosterButton;
}

namespace Gemwick::Game::Popups {

enum class BuyPopupType { booster = 0, moves = 1, otherBoosters = 2 };

// A booster's name and what it does, as the shop and the help page give them.
struct BoosterTexts {
    const char* name;
    const char* description;
};
BoosterTexts BoosterTextsOf(Common::BoosterType type);

// The booster shop in three forms: a booster for the bar of the level (opened by its button),
// a booster to start a level with (opened by a start-popup slot), and extra moves during play.
// Paid with coins; too few coins detour through the coin shop and come back to the same offer.
class BuyBoostersPopup : public Core::Popup {
public:
    static constexpr int otherBoostersAmount = 1;
    static constexpr int otherBoostersPrize = 16;
    static constexpr int extraMovesAmount = 3;
    static constexpr float kExtraMovesDelay = 0.5f;

    BuyPopupType buyPopupType = BuyPopupType::booster;
    std::string lollipopSprite = "lollipop";
    std::string bombSprite = "bomb";
    std::string switchSprite = "switch";
    std::string colorBombSprite = "colorBombCandy";
    std::string tapBoosterSprite = "tapColorBomb";
    std::string extraMovesSprite = "extraMoves";
    engine::ui::Text* boosterNameText = nullptr;
    engine::ui::Text* boosterDescriptionText = nullptr;
    engine::ui::Text* boosterAmountText = nullptr;
    engine::ui::Text* boosterCostText = nullptr;
    engine::ui::Text* numCoinsText = nullptr;
    engine::ui::Image* boosterImage = nullptr;
    engine::ParticleSystem* coinParticles = nullptr;
    engine::Ref<UI::BuyBoosterButton> buyButton;
    engine::GameObject* greenBuyButton = nullptr;
    Common::BoosterType boosterType = Common::BoosterType::Lollipop;
    std::function<void(int)> doSomthing;
    int prize = 0;
    int amount = 0;

    // The booster forms: for the bar's `button`, or without one for a booster to start with.
    void SetBooster(UI::BuyBoosterButton* button, std::optional<Common::BoosterType> type,
                    std::function<void(int)> callback);
    // The extra-moves form.
    void SetMoves();
    void OnBuyButtonPressed();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;

    static BuyBoostersPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    bool TapBoostersOn() const;
    // The extra moves and their alert, on the scene, after the popup has gone.
    void GrantExtraMoves(Core::BaseScene& scene);
};

}  // namespace Gemwick::Game::Popups
