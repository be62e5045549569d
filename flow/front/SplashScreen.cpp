/*
 * Builds the splash canvas and runs its timeline as one routine, started from Start. The routine
 * requests the target scene first, so loading overlaps the fade-in, and lets it activate only once
 * logo and title are fully shown. Both are faded together through SetOpacity, which needs a logo
 * but can do without a title.
 */
#include "flow/front/SplashScreen.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/PopupWidgets.h"

namespace Widgets = Gemwick::Game::Popups::Widgets;

SplashScreen& SplashScreen::Create(engine::World& world) {
    engine::GameObject& root = world.CreateObject("SplashScreen");
    auto& splash = root.AddComponent<SplashScreen>();
    engine::GameObject& canvas = world.CreateObject("SplashCanvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject& background = engine::ui::CreateWidget(canvas, "Background");
    background.GetComponent<engine::ui::RectTransform>()->Stretch();
    background.AddComponent<engine::ui::Image>("homeBackground");
    splash.logo = &Widgets::Picture(canvas, "Logo", "logo", {0.5f, 0.5f}, {0, 160}, {820, 820});
    splash.title = &Widgets::Label(canvas, "Title", {0.5f, 0.5f}, {0, -340}, {1000, 200}, 170, Widgets::kTitleColor);
    splash.title->text = "Gemwick";
    return splash;
}

void SplashScreen::Start() { StartRoutine(Run()); }

engine::Routine SplashScreen::Run() {
    load_ = world().scenes().LoadSceneAsync(targetScene);
    interimColor = logo->color;
    // The logo's own alpha is the fade's peak and replaces the field's default.
    targetAlpha = interimColor.a;
    SetOpacity(0);
    co_await engine::WaitSeconds{preFadeDuration};

    float t = 0;
    while (t < 1) {
        SetOpacity(targetAlpha * t);
        // At 0.8 seconds and frames of 0.1, t grows by 0.125 and the loop runs eight times. The
        // lower bound avoids dividing by zero when the duration is 0.
        t += world().time().deltaTime() / std::max(fadeDuration_In, 1e-6f);
        co_await engine::WaitFrames{1};
    }
    SetOpacity(targetAlpha);

    load_->allowSceneActivation = true;
    co_await engine::WaitSeconds{duration};
    t = 0;
    while (t < 1) {
        SetOpacity(targetAlpha * (1 - t));
        t += world().time().deltaTime() / std::max(fadeDuration_Out, 1e-6f);
        co_await engine::WaitFrames{1};
    }
    SetOpacity(0);
}

void SplashScreen::SetOpacity(float alpha) {
    logo->color.a = alpha;
    if (title != nullptr) title->color.a = alpha;
}
