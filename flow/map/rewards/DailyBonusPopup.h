#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Popup.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "records/GameConfiguration.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class AnimatedButton;
}

namespace Gemwick::Game::Popups {

class DailyBonusPopup;

// One day of the calendar: its sign, its gift and what the gift holds. A day already taken
// shows a tick in place of its gift; today's gift, when it can be claimed, glows and opens the
// gift popup half a second after a tap.
class DailyBonusWidget : public engine::Component {
public:
    static constexpr float kOpenGiftDelay = 0.5f;

    engine::ui::Image* cloud = nullptr;
    engine::ui::Text* sign = nullptr;
    engine::GameObject* gift = nullptr;
    std::string giftsprite = "giftBox";
    engine::Animator* animator = nullptr;
    std::vector<Common::DailyBonusItem> types;
    // What the gift popup runs once the gift is paid.
    std::function<void()> doAfter;
    Core::AnimatedButton* button = nullptr;
    engine::GameObject* tick = nullptr;
    engine::GameObject* glow = nullptr;
    // The phase the gift's idle bobbing starts at, drawn in [0, 1).
    float offset = 0;
    bool taken = false;
    bool claimable = false;
    engine::Ref<DailyBonusPopup> calendar;

    void Set(std::vector<Common::DailyBonusItem> items, bool alreadyTaken, bool canClaim);
    void OnClicked();

    static DailyBonusWidget& Create(engine::GameObject& parent, int day, engine::Vec2 position);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine OpenGiftLater();
};

// The seven-day calendar. It has no dark panel; while it opens the main camera widens to 1101
// and the close button waits for that, and the camera goes back 0.2 s after it closes.
class DailyBonusPopup : public Core::Popup {
public:
    static constexpr std::string_view kName = "Popups/DailyBonusPopup";
    static constexpr float kCameraSize = 1101.0f;
    static constexpr float kZoomDelay = 0.2f;
    static constexpr float kZoomSpeed = 6.0f;

    std::vector<DailyBonusWidget*> items;
    int currentDay = 0;
    std::function<void()> returnFunction;
    bool canGetPrize = false;
    float lastOrthographicSize = 0;
    engine::GameObject* closeButton = nullptr;
    engine::Ref<engine::Camera> camera;

    // Fills the days: those before `day` taken, `day` claimable when `canGetPrize`.
    void SetInfo(int day, bool canGetPrize, std::function<void()> returnFunction);
    // The gift of today was paid: the streak moves on, the claim is told, the calendar closes.
    void ClaimedPrize();

    static DailyBonusPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WidenCamera();
    engine::Routine RestoreCamera();
    void SetCloseInteractable(bool interactable);

    engine::RoutineHandle widening_;
    bool cameraChanged_ = false;
};

}  // namespace Gemwick::Game::Popups
