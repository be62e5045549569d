#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class Image;
}
}  // namespace engine

namespace Gemwick::Core {

class BaseScene;

struct TransitionOverlay;

// A full-screen fade over everything, used to change scenes. Each fade makes its own overlay
// canvas, which survives the scene load and goes when the fade-in ends. Opacity steps once per
// frame, at the end of the frame. A world's current overlay is its TransitionOverlay.
class Transition : public engine::Component {
public:
    static constexpr int NORMAL_Transition_DURATION = 1;
    static constexpr engine::Color NORMAL_Transition_COLOR{0, 0, 0, 1};
    // Above every other canvas.
    static constexpr int kCanvasSortingOrder = 1000;

    engine::Ref<BaseScene> baseScene;
    engine::Ref<engine::GameObject> panelGo;

    // Fades out, loads the scene, fades in; each half takes half the duration.
    static void LoadLevel(engine::World& world, std::string level, float duration,
                          engine::Color fadeColor = NORMAL_Transition_COLOR);
    // Fades to the colour over half the duration and raises cb_FadeOutComplete; the overlay stays.
    static void FadeOutScene(engine::World& world, float duration, engine::Color fadeColor = NORMAL_Transition_COLOR);
    // Loads the scene under the opaque overlay of the last fade-out and fades in.
    static void FadeInScene(engine::World& world, std::string scene, float duration);
    // Fades the overlay of the last fade-out away without loading a scene.
    static void FadeIn(engine::World& world, float duration);

    // The overlay's opacity now; 0 without an overlay.
    static float overlayAlpha(engine::World& world);

    // The overlay panel: a full-screen widget whose first child holds the masking image, with
    // a close button that can clear an overlay that stays up.
    static engine::GameObject& MakeOverlayPanel(engine::GameObject& parent);

protected:
    void Awake() override;

private:
    static Transition& Create(engine::World& world);
    void PrepareOverlay(engine::Color fadeColor);
    engine::Routine RunFade(std::string level, float duration, engine::Color fadeColor);
    engine::Routine RunFadeOut(float duration, engine::Color fadeColor);
    engine::Routine RunFadeIn(float duration);
    engine::Routine FadeTo(float from, float to, float duration);
    void SetAlpha(float alpha);
};

// One world's fade, one in each world (`world.Get<TransitionOverlay>()`): the overlay canvas of
// the current fade, the fade that runs scene changes in two halves, and the overlay image whose
// opacity changes.
struct TransitionOverlay {
    engine::Ref<engine::GameObject> canvasObject;
    engine::Ref<Transition> fadeObject;
    engine::Ref<engine::ui::Image> maskingImage;
};

// Clears an overlay that stays up: three seconds after it first runs, its button fades the
// overlay away.
class ClosePanel : public engine::Component {
public:
    static constexpr float kArmDelay = 3.0f;

protected:
    void Start() override;

private:
    engine::Routine Arm();
};

}  // namespace Gemwick::Core
