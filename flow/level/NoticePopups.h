#pragma once

#include <string>

#include "core/Popup.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Game::Popups {

// A short notice over the board that closes itself a fixed time after it starts.
class NoticePopup : public Core::Popup {
public:
    engine::Ref<Scenes::GameScene> gameScene;
    engine::ui::Text* text = nullptr;

    // The notice's window with one line of text under the canvas.
    template <class T>
    static T& Build(engine::GameObject& canvas, const char* name);

protected:
    void Start() override;
    virtual float Seconds() const = 0;

private:
    engine::Routine CloseLater(float seconds);
};

// The award of the moves left begins.
class SpecialCandiesAwardPopup : public NoticePopup {
public:
    static constexpr float kSeconds = 1.5f;
    static SpecialCandiesAwardPopup& Create(engine::GameObject& canvas);

protected:
    float Seconds() const override { return kSeconds; }
};

// Five or fewer moves or seconds are left.
class FastAlertPopup : public NoticePopup {
public:
    static constexpr float kSeconds = 1.0f;
    static FastAlertPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
    float Seconds() const override { return kSeconds; }
};

// No move is left and the board is built anew; the dots count while it lasts.
class RegenLevelPopup : public NoticePopup {
public:
    static constexpr float kSeconds = 3.0f;
    static constexpr float kDotSeconds = 0.4f;
    static constexpr int kMaxRounds = 100;
    static RegenLevelPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
    float Seconds() const override { return kSeconds; }

private:
    engine::Routine CycleDots();
};

}  // namespace Gemwick::Game::Popups
