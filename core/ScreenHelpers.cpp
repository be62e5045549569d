/*
 * Start-up components that fit frame rate, input and layout to the device. Each does its work once
 * in Start from the values it finds then, so a later change of screen size is not followed. The
 * background and canvas components share one aspect test, while AdjustUIResolution makes its own
 * height-to-width check.
 */
#include "core/ScreenHelpers.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Core {

void SetFps::Start() { world().time().targetFrameRate = fps; }

}  // namespace Gemwick::Core

namespace Tandry::GameTools {

void PlayAnimationOnStart::Start() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->Play(animationName);
}

void DragThresholdUtility::Start() {
    const engine::Platform* platform = engine::Platform::current();
    const float dpi = platform != nullptr ? platform->screenDpi() : 0;
    float& threshold = world().input().pixelDragThreshold;
    // At 320 dpi a threshold of 10 becomes 20; at 80 dpi the scaled 5 loses to the 10 already set.
    // With no platform dpi is 0, so the threshold stays.
    threshold = std::max(threshold, dpi * threshold / kReferenceDpi);
}

}  // namespace Tandry::GameTools

// Orientation does not matter: 1080x1920 and 1920x1080 both give 1.78. The short side counts as at
// least 1, so a zero size cannot divide by zero.
float ScreenAspect(int width, int height) {
    const float longSide = static_cast<float>(std::max(width, height));
    const float shortSide = static_cast<float>(std::max(1, std::min(width, height)));
    return longSide / shortSide;
}

// The tipping point is about 1.55, so 3:2 (1.5) counts as near 4:3 and 16:10 (1.6) does not.
bool IsNearFourByThree(float aspect) { return std::fabs(aspect - 1.333f) < std::fabs(aspect - 1.77f); }

void SetBackgroundForPlatforms::Start() {
    const engine::Screen& screen = world().screen();
    const std::size_t shown = IsNearFourByThree(ScreenAspect(screen.width, screen.height)) ? 1 : 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Empty references are skipped, and entries past the second are always hidden.
        if (engine::GameObject* image = images[i].get()) image->SetActive(i == shown);
    }
}

void TempScriptOfSize::Start() {
    const engine::Screen& screen = world().screen();
    if (auto* canvas = gameObject().GetComponent<engine::ui::Canvas>()) {
        canvas->referenceResolution.x =
            IsNearFourByThree(ScreenAspect(screen.width, screen.height)) ? kFourByThreeWidth : kWideWidth;
    }
}

void AdjustUIResolution::Start() {
    const engine::Screen& screen = world().screen();
    // Height over width, so orientation counts here: 1080x1920 gives 1.78 and keeps the layout,
    // 1536x2048 gives 1.33 and is adjusted.
    if (static_cast<float>(screen.height) / static_cast<float>(std::max(1, screen.width)) >= kTallRatio) {
        return;
    }
    if (engine::ui::RectTransform* top = topBar.get()) top->anchoredPosition = {0, -170};
    if (engine::ui::RectTransform* bottom = bottomBar.get()) bottom->sizeDelta = {0, 400};
}
