#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace Gemwick::Core {

// Sets the frame rate the game aims at when it first runs.
class SetFps : public engine::Component {
public:
    int fps = 60;

protected:
    void Start() override;
};

}  // namespace Gemwick::Core

namespace Tandry::GameTools {

// Plays one state of the object's animator when it first runs.
class PlayAnimationOnStart : public engine::Component {
public:
    std::string animationName;

protected:
    void Start() override;
};

// Scales the pointer's drag threshold with the screen's density, so that a drag needs the same
// finger travel on every screen; never below the threshold already set.
class DragThresholdUtility : public engine::Component {
public:
    static constexpr float kReferenceDpi = 160;

protected:
    void Start() override;
};

}  // namespace Tandry::GameTools

// The screen's long side over its short side: 1.333 for 4:3, 1.777 for 16:9.
float ScreenAspect(int width, int height);
// True when the aspect is nearer 4:3 than 16:9.
bool IsNearFourByThree(float aspect);

// Shows the background made for the screen's shape: images[1] on screens near 4:3, images[0]
// on the others; the other one is hidden.
class SetBackgroundForPlatforms : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> images;

protected:
    void Start() override;
};

// Widens the canvas's reference on screens near 4:3 (1480 units instead of 1280), keeping its
// height, so that the layout is not squeezed.
class TempScriptOfSize : public engine::Component {
public:
    static constexpr float kFourByThreeWidth = 1480;
    static constexpr float kWideWidth = 1280;

protected:
    void Start() override;
};

// On screens less tall than 1.7 times their width, moves the top bar down and gives the bottom
// bar its short-screen size.
class AdjustUIResolution : public engine::Component {
public:
    static constexpr float kTallRatio = 1.7f;

    engine::Ref<engine::ui::RectTransform> topBar;
    engine::Ref<engine::ui::RectTransform> bottomBar;

protected:
    void Start() override;
};
