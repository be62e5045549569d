#include "core/BaseScene.h"

#include "engine/Platform.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "services/TandryManager.h"

namespace Gemwick::Core {

namespace {

// The screen-recording service, on the devices where scenes are recorded.
Tandry::IScreenRecorder* Recorder(const engine::World& world) {
    const engine::Platform* platform = engine::Platform::current();
    Tandry::TandryManager* root = Tandry::TandryManager::Instance(world);
    if (platform == nullptr || platform->platformName() != "Android" || root == nullptr) {
        return nullptr;
    }
    return &root->screenRecorder();
}

}  // namespace

void BaseScene::Start() {
    if (Tandry::IScreenRecorder* recorder = Recorder(world())) recorder->StartRecording();
}

void BaseScene::OnDestroy() {
    if (Tandry::IScreenRecorder* recorder = Recorder(world())) recorder->StopRecording();
}

void BaseScene::OpenPanel(std::string_view popupName, bool closeOnOverlayClick) {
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
}

Popup* BaseScene::Open(std::string_view popupName, bool closeOnOverlayClick,
                       const std::function<void(Popup&)>& onOpened) {
    const auto found = popupTemplates.find(popupName);
    if (found == popupTemplates.end() || canvas == nullptr) {
        return nullptr;
    }
    engine::GameObject* parent = canvas;
    if (popupName == kPanelFreePopup) {
        if (worldCanvas != nullptr) parent = worldCanvas;
        // An empty entry keeps the panel stack in step with the popups.
        currentPanels.emplace_back();
    } else {
        OpenPanel(popupName, closeOnOverlayClick);
    }

    Popup& popup = found->second(*parent);
    popup.parentScene = this;
    popup.popupName = std::string(popupName);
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

void BaseScene::ClosePopup(const Popup& popup) {
    // Popups and panels are pushed in pairs, so the popup's index is its panel's.
    std::size_t index = currentPopups.size();
    for (std::size_t i = currentPopups.size(); i-- > 0;) {
        if (currentPopups[i].get() == &popup.gameObject()) {
            index = i;
            break;
        }
    }
    if (index == currentPopups.size()) {
        return;
    }
    currentPopups.erase(currentPopups.begin() + static_cast<std::ptrdiff_t>(index));
    if (index >= currentPanels.size()) {
        return;
    }
    engine::GameObject* panel = currentPanels[index].get();
    currentPanels.erase(currentPanels.begin() + static_cast<std::ptrdiff_t>(index));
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
