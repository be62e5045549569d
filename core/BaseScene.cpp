#include "core/BaseScene.h"

#include "engine/Platform.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "services/TandryManager.h"

namespace Gemwick::Core {

namespace {

// The screen-recording service, on the devices where scenes are recorded.
Tandry::IScreenRecorder* Recorder() {
    const engine::Platform* platform = engine::Platform::current();
    if (platform == nullptr || platform->platformName() != "Android" || Tandry::TandryManager::Instance == nullptr) {
        return nullptr;
    }
    return &Tandry::TandryManager::Instance->screenRecorder();
}

}  // namespace

void BaseScene::Start() {
    if (Tandry::IScreenRecorder* recorder = Recorder()) recorder->StartRecording();
}

void BaseScene::OnDestroy() {
    if (Tandry::IScreenRecorder* recorder = Recorder()) recorder->StopRecording();
}

Popup* BaseScene::Open(std::string_view popupName, bool closeOnOverlayClick,
                       const std::function<void(Popup&)>& onOpened) {
    const auto found = popupTemplates.find(popupName);
    if (found == popupTemplates.end() || canvas == nullptr) {
        return nullptr;
    }
    engine::GameObject& panel = engine::ui::CreateWidget(*canvas, "Panel");
    panel.GetComponent<engine::ui::RectTransform>()->Stretch();
    auto& image = panel.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0});
    if (closeOnOverlayClick) {
        panel.AddComponent<engine::ui::Button>().onClick.push_back([this] { CloseCurrentPopup(); });
    }
    currentPanels.emplace_back(&panel);
    if (popupName == "Popups/FastAlertPopup") {
        image.color.a = kFastAlertPanelOpacity;
    } else {
        engine::Ref<engine::ui::Image> target(&image);
        world().tweens().Value(
            *this, 0.0f, kPanelOpacity, kPanelFadeSeconds,
            [target](float a) {
                if (auto* i = target.get()) i->color.a = a;
            },
            engine::Ease::Linear);
    }

    Popup& popup = found->second(*canvas);
    popup.parentScene = this;
    if (onOpened) onOpened(popup);
    popup.AfterOpen();
    currentPopups.emplace_back(&popup.gameObject());
    return &popup;
}

Popup* BaseScene::currentPopup() const {
    if (currentPopups.empty()) {
        return nullptr;
    }
    engine::GameObject* top = currentPopups.back().get();
    return top != nullptr ? top->GetComponent<Popup>() : nullptr;
}

void BaseScene::CloseCurrentPopup() {
    if (Popup* top = currentPopup(); top != nullptr && !top->gameObject().destroyed()) {
        top->Close();
    }
}

void BaseScene::ClosePopup() {
    if (!currentPopups.empty()) {
        currentPopups.pop_back();
    }
    if (currentPanels.empty()) {
        return;
    }
    engine::GameObject* panel = currentPanels.back().get();
    currentPanels.pop_back();
    if (panel == nullptr) {
        return;
    }
    auto* image = panel->GetComponent<engine::ui::Image>();
    const float from = image != nullptr ? image->color.a : 0.0f;
    engine::Ref<engine::ui::Image> target(image);
    engine::Ref<engine::GameObject> doomed(panel);
    // The panel stops taking taps at once; it only fades.
    if (auto* button = panel->GetComponent<engine::ui::Button>()) button->SetEnabled(false);
    if (image != nullptr) image->raycastTarget = false;
    world().tweens().Value(
        *this, from, 0.0f, kPanelFadeSeconds,
        [target](float a) {
            if (auto* i = target.get()) i->color.a = a;
        },
        engine::Ease::Linear,
        [doomed] {
            if (engine::GameObject* p = doomed.get()) p->world().Destroy(*p);
        });
}

}  // namespace Gemwick::Core
