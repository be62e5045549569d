/*
 * Covers the screen with a coloured panel and clears it again around a scene change, stepping the
 * opacity in routines. Create adds the component, whose Awake builds the canvas and records it in
 * the world's TransitionOverlay, where later steps look it up. LoadLevel runs both halves in one
 * routine. The split form keeps its state between calls: FadeOutScene stores the fade, and
 * FadeInScene or FadeIn picks it up, so the fade-out has to come first. The canvas is destroyed
 * after a fade-in, taking the fade with it as its child.
 */
#include "core/Transition.h"

#include <algorithm>

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Gemwick::Core {

engine::GameObject& Transition::MakeOverlayPanel(engine::GameObject& parent) {
    engine::GameObject& panel = engine::ui::CreateWidget(parent, "TransitionPanel");
    panel.GetComponent<engine::ui::RectTransform>()->Stretch();
    // The mask is made before the close button because PrepareOverlay tints the panel's first
    // child.
    engine::GameObject& mask = engine::ui::CreateWidget(panel, "Mask");
    mask.GetComponent<engine::ui::RectTransform>()->Stretch();
    mask.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0});
    engine::GameObject& close = engine::ui::CreateWidget(panel, "CloseButton");
    close.GetComponent<engine::ui::RectTransform>()->Stretch();
    close.AddComponent<AnimatedButton>();
    close.AddComponent<ClosePanel>();
    return panel;
}

void Transition::Awake() {
    for (const auto& object : world().objects()) {
        if (auto* scene = object->GetComponent<BaseScene>()) {
            baseScene = scene;
            break;
        }
    }
    engine::GameObject& canvas = world().CreateObject("TransitionCanvas");
    canvas.DontDestroyOnLoad();
    canvas.AddComponent<engine::ui::RectTransform>();
    canvas.AddComponent<engine::ui::Canvas>().sortingOrder = kCanvasSortingOrder;
    world().Get<TransitionOverlay>().canvasObject = &canvas;
    engine::GameObject& panel = MakeOverlayPanel(canvas);
    // Off until PrepareOverlay has set the colour and a zero opacity.
    panel.SetActive(false);
    panelGo = &panel;
}

Transition& Transition::Create(engine::World& world) {
    engine::GameObject& object = world.CreateObject("Transition");
    // Awake has to run within this call, since the parent set below is the canvas it records.
    auto& fade = object.AddComponent<Transition>();
    // Under the overlay canvas, after its panel, so that the fade goes on across the load.
    object.transform().SetParent(world.Get<TransitionOverlay>().canvasObject.get(), false);
    return fade;
}

void Transition::LoadLevel(engine::World& world, std::string level, float duration, engine::Color fadeColor) {
    Transition& fade = Create(world);
    fade.StartRoutine(fade.RunFade(std::move(level), duration, fadeColor));
}

void Transition::FadeOutScene(engine::World& world, float duration, engine::Color fadeColor) {
    Transition& fade = Create(world);
    world.Get<TransitionOverlay>().fadeObject = &fade;
    fade.StartRoutine(fade.RunFadeOut(duration / 2, fadeColor));
}

void Transition::FadeInScene(engine::World& world, std::string scene, float duration) {
    Transition* fade = world.Get<TransitionOverlay>().fadeObject.get();
    // Without a stored fade the scene is not loaded either.
    if (fade == nullptr) return;
    world.scenes().LoadScene(scene);
    fade->StartRoutine(fade->RunFadeIn(duration / 2));
}

void Transition::FadeIn(engine::World& world, float duration) {
    if (Transition* fade = world.Get<TransitionOverlay>().fadeObject.get()) fade->StartRoutine(fade->RunFadeIn(duration / 2));
}

float Transition::overlayAlpha(engine::World& world) {
    const TransitionOverlay& overlay = world.Get<TransitionOverlay>();
    const engine::ui::Image* image = overlay.maskingImage.get();
    return image != nullptr && overlay.canvasObject.get() != nullptr ? image->color.a : 0.0f;
}

void Transition::SetAlpha(float alpha) {
    if (engine::ui::Image* image = world().Get<TransitionOverlay>().maskingImage.get()) {
        image->color.a = std::clamp(alpha, 0.0f, 1.0f);
    }
}

void Transition::PrepareOverlay(engine::Color fadeColor) {
    engine::GameObject* panel = panelGo.get();
    if (panel == nullptr) return;
    engine::GameObject* mask = panel->transform().childCount() > 0 ? panel->transform().GetChild(0) : nullptr;
    engine::Ref<engine::ui::Image>& maskingImage = world().Get<TransitionOverlay>().maskingImage;
    maskingImage = mask != nullptr ? mask->GetComponent<engine::ui::Image>() : nullptr;
    if (engine::ui::Image* image = maskingImage.get()) image->color = fadeColor;
    // Replaces the colour's own alpha before the panel turns on, so an opaque fadeColor does not
    // flash at full strength.
    SetAlpha(0);
    panel->SetActive(true);
    panel->transform().SetLocalScale(engine::Vec3::One());
    panel->GetComponent<engine::ui::RectTransform>()->Stretch();
}

engine::Routine Transition::FadeTo(float from, float to, float duration) {
    float time = 0;
    while (time < duration) {
        co_await engine::WaitEndOfFrame{};
        time += world().time().deltaTime();
        SetAlpha(from + (to - from) * std::min(1.0f, time / duration));
    }
    SetAlpha(to);
}

engine::Routine Transition::RunFade(std::string level, float duration, engine::Color fadeColor) {
    PrepareOverlay(fadeColor);
    // The whole duration arrives here, while RunFadeOut and RunFadeIn get theirs already halved: 1
    // s gives 0.5 s each way.
    const float half = duration / 2;
    co_await FadeTo(0, 1, half);
    co_await engine::WaitFrames{1};
    world().scenes().LoadScene(level);
    co_await FadeTo(1, 0, half);
    co_await engine::WaitFrames{1};
    if (engine::GameObject* canvas = world().Get<TransitionOverlay>().canvasObject.get()) world().Destroy(*canvas);
}

engine::Routine Transition::RunFadeOut(float duration, engine::Color fadeColor) {
    PrepareOverlay(fadeColor);
    co_await FadeTo(0, 1, duration);
    co_await engine::WaitFrames{1};
    // The overlay is still opaque and fadeObject still stored, so a listener can go straight on to
    // FadeInScene.
    world().Get<Tandry::GameEvents>().cb_FadeOutComplete.Raise();
}

engine::Routine Transition::RunFadeIn(float duration) {
    co_await FadeTo(1, 0, duration);
    co_await engine::WaitFrames{1};
    if (engine::GameObject* canvas = world().Get<TransitionOverlay>().canvasObject.get()) world().Destroy(*canvas);
}

void ClosePanel::Start() { StartRoutine(Arm()); }

engine::Routine ClosePanel::Arm() {
    // Until the delay ends the button has no handler from here, so an early click starts no
    // fade-in.
    co_await engine::WaitSeconds{kArmDelay};
    if (auto* button = gameObject().GetComponent<AnimatedButton>()) {
        button->onClick.push_back([&world = world()] { Transition::FadeIn(world, Transition::NORMAL_Transition_DURATION); });
    }
}

}  // namespace Gemwick::Core
