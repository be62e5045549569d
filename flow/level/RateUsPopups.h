#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/Popup.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Core {
class AnimatedButton;
}

namespace Gemwick::Game::Scenes {
class IPopper;
}

namespace Gemwick::Game::UI {
class TextField;
}

namespace Gemwick::Game::Popups {

// The rating asked for after the win of the configured level: the top rating opens the store
// page and thanks the player, a lower one opens the feedback form, close goes on. Every way out
// of the chain opens the win popup exactly once, through the scene's popper.
class RateUsPopup : public Core::Popup {
public:
    static constexpr float kOpenDelay = 1.0f;

    Core::AnimatedButton* button_Four = nullptr;
    Core::AnimatedButton* button_Five = nullptr;
    Core::AnimatedButton* button_Close = nullptr;
    Scenes::IPopper* popper = nullptr;
    std::function<void()> cb_OnExitClicked;

    // Waits a second, then opens the rate-us popup through `popper`. A routine of the scene
    // component that implements the popper.
    static engine::Routine OpenPopup_RateUsAsync(engine::Component& owner, Scenes::IPopper* popper);

    void OnCloseClicked();
    void OnFiveClicked();
    void OnFourClicked();

    static RateUsPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
};

// The form of a lower rating: four options (shown, not read) and free text. Closing and
// submitting both send the text to the messages server, also when it is empty.
class FeedbackPopup : public Core::Popup {
public:
    static constexpr std::string_view kEventName = "Games_UserRated";

    Core::AnimatedButton* button_X = nullptr;
    Core::AnimatedButton* button_Submit = nullptr;
    std::array<engine::GameObject*, 4> options{};
    UI::TextField* freeTextInput = nullptr;
    Scenes::IPopper* popper = nullptr;
    std::function<void()> cb_OnExitClicked;

    void OnCloseClicked();
    void OnSubmitClicked();
    // The text as typed.
    std::string TypedText() const;

    static FeedbackPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    void SendFeedback();
};

// Thanks the player; its close button opens the win popup.
class ThankYouPopup : public Core::Popup {
public:
    Core::AnimatedButton* button_Close = nullptr;
    Core::AnimatedButton* button_X = nullptr;
    Scenes::IPopper* popper = nullptr;
    std::function<void()> cb_OnExitClicked;

    void OnCloseClicked();

    static ThankYouPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
};

// The back key on a popup of the rate-us chain: it is left as its close button leaves it, so
// the win popup still follows. False for any other popup.
bool LeaveRateUsChain(Core::Popup* popup);

}  // namespace Gemwick::Game::Popups
