/*
 * Shows a consent popup while the stored settings hold no acceptance, and keeps a set of objects
 * inactive behind it. Start decides whether to ask, and CreatePopup hides the objects, builds the
 * popup through the template and binds its buttons by name. Accepting stores the answer, raises
 * the game event, brings the objects back and starts a routine that fades the popup and then
 * destroys it. The builder at the end makes the game's own popup, whose child names and "FadeOut"
 * trigger have to match what the other methods look for.
 */
#include "flow/front/GDPR_Prompt.h"

#include "core/BaseScene.h"

#include "core/AnimatedButton.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/FrontLinks.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/GameEvents.h"

namespace Widgets = Gemwick::Game::Popups::Widgets;

namespace {

// Appends the action to the click handlers already there, and adds an AnimatedButton when the
// object has none. A null object is ignored, so a template without one of the buttons simply
// leaves that action unbound.
void Bind(engine::GameObject* button, std::function<void()> action) {
    if (button == nullptr) return;
    auto* animated = button->GetComponent<Gemwick::Core::AnimatedButton>();
    if (animated == nullptr) animated = &button->AddComponent<Gemwick::Core::AnimatedButton>();
    animated->onClick.push_back(std::move(action));
}

// The first object of that name under `parent`, at any depth (the template may frame its
// buttons in a window).
engine::GameObject* Child(engine::GameObject* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    engine::Transform& transform = parent->transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        engine::GameObject* child = transform.GetChild(i);
        if (child->name() == name) return child;
    }
    // Only when no direct child matches does the search go down, one child's whole subtree at a
    // time. With two objects of the same name in different subtrees, the one in the earlier
    // subtree is returned, even if it lies deeper.
    for (int i = 0; i < transform.childCount(); ++i) {
        if (engine::GameObject* found = Child(transform.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

// Without a settings store this is false, so the prompt appears. Only the presence of the key
// matters, not its value.
bool GDPR_Prompt::GetAcceptedPolicyState() const {
    return settings != nullptr && settings->GetString(settingsKey_gdpr).has_value();
}

void GDPR_Prompt::Start() {
    if (!GetAcceptedPolicyState()) CreatePopup();
}

void GDPR_Prompt::CreatePopup() {
    for (const auto& object : objectsToMakeInactive) {
        if (engine::GameObject* o = object.get()) o->SetActive(false);
    }
    if (!popupTemplate || popupParent == nullptr) return;
    engine::GameObject& made = popupTemplate(*popupParent);
    popup = &made;
    Bind(Child(&made, "Accept"), [this] { AcceptPolicy(); });
    // A missing "Panel" gives null here, which Child and Bind both accept, so the two links stay
    // unbound while Accept still works.
    engine::GameObject* panel = Child(&made, "Panel");
    Bind(Child(panel, "Terms"), [this] { GoToURL(path_Terms, Gemwick::Game::Front::LegalPage::TermsOfUse); });
    Bind(Child(panel, "Policy"), [this] { GoToURL(path_Policy, Gemwick::Game::Front::LegalPage::PrivacyPolicy); });
}

void GDPR_Prompt::AcceptPolicy() {
    // A second tap while the popup fades away changes nothing.
    if (accepted_) return;
    accepted_ = true;
    if (settings != nullptr) {
        try {
            settings->SetString(settingsKey_gdpr, "yes");
        } catch (const std::exception& error) {
            // The acceptance holds for this run; the prompt asks again at the next launch.
            engine::log::Error(std::string("GDPR_Prompt.AcceptPolicy: the acceptance was not stored: ") + error.what());
        }
    }
    world().Get<Tandry::GameEvents>().cb_GDPRClicked.Raise();
    for (const auto& object : objectsToMakeInactive) {
        if (engine::GameObject* o = object.get()) o->SetActive(true);
    }
    // The hidden objects are already active again at this point, so they show behind the popup
    // while it fades.
    StartRoutine(FadeOutAndDestroy());
}

// The scene is looked up on the prompt's own object, so the prompt has to sit beside the BaseScene
// for the page to open inside the game. Elsewhere the address goes to OpenLink.
void GDPR_Prompt::GoToURL(const std::string& path, Gemwick::Game::Front::LegalPage page) {
    // The game's own page opens over the prompt, on the scene the prompt stands on.
    if (auto* scene = gameObject().GetComponent<Gemwick::Core::BaseScene>()) {
        Gemwick::Game::Front::OpenLegalPage(page, path, *scene);
    } else {
        Gemwick::Game::Front::OpenLink(path);
    }
}

engine::Routine GDPR_Prompt::FadeOutAndDestroy() {
    if (engine::GameObject* shown = popup.get()) {
        if (auto* animator = shown->GetComponentInChildren<engine::Animator>(true); animator != nullptr) {
            animator->Play("FadeOut");
        }
    }
    // The wait of 0.75 seconds outlasts the 0.4 second tweens that BuildPopup starts on "FadeOut",
    // so the popup is not destroyed halfway through its animation.
    co_await engine::WaitSeconds{kDestroyDelay};
    // The reference is read again after the wait, because the popup may have gone in the meantime.
    if (engine::GameObject* shown = popup.get()) world().Destroy(*shown);
}

// Builds the look only: the three buttons get empty actions, and CreatePopup attaches the real
// ones by finding "Accept", "Panel", "Terms" and "Policy". Renaming one of these here would leave
// its button without effect.
engine::GameObject& GDPR_Prompt::BuildPopup(engine::GameObject& parent) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "GDPRPopup");
    root.GetComponent<engine::ui::RectTransform>()->Stretch();
    root.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0.8f});
    engine::GameObject& window = Widgets::Window(root, "Window", {940, 1240});
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -110}, {860, 110}, 76, Widgets::kTitleColor).text = "Welcome!";
    Widgets::Picture(window, "Logo", "logo", {0.5f, 1.0f}, {0, -310}, {270, 270});
    Widgets::Label(window, "Text", {0.5f, 0.5f}, {0, -10}, {860, 280}, 44).text =
        "Before you play, please read and accept our Terms of Use and Privacy Policy.";
    // The two links one above the other, wide enough for their labels at the least text size
    // of a small window.
    engine::GameObject& panel = engine::ui::CreateWidget(window, "Panel");
    // The button centres lie 120 apart (60 and -60) and each button is 100 high, which leaves a
    // gap of 20 between them inside the 230 high panel.
    panel.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 360}, {860, 230});
    Widgets::Button(panel, "Terms", "Terms of Use", {0.5f, 0.5f}, {0, 60}, {600, 100}, {}, "buttonBlue");
    Widgets::Button(panel, "Policy", "Privacy Policy", {0.5f, 0.5f}, {0, -60}, {600, 100}, {}, "buttonBlue");
    Widgets::Button(window, "Accept", "Accept", {0.5f, 0.0f}, {0, 150}, {520, 150}, {});
    // "FadeOut" clears the backdrop and shrinks the window away before the prompt destroys it.
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    engine::Ref<engine::GameObject> self(&root);
    engine::Ref<engine::GameObject> frame(&window);
    // The callback holds references instead of raw pointers, so a trigger that arrives after the
    // popup or its window is gone does nothing. Triggers other than "FadeOut" are ignored too.
    animator.onTrigger = [self, frame](std::string_view trigger) {
        engine::GameObject* object = self.get();
        engine::GameObject* shrinking = frame.get();
        if (trigger != "FadeOut" || object == nullptr || shrinking == nullptr) return;
        auto* backdrop = object->GetComponent<engine::ui::Image>();
        engine::Ref<engine::ui::Image> fading(backdrop);
        // The fade begins at the backdrop's current alpha, 0.8 as built, and each step checks that
        // the image still exists before writing to it.
        object->world().tweens().Value(*backdrop, backdrop->color.a, 0, 0.4f, [fading](float alpha) {
            if (engine::ui::Image* image = fading.get()) image->color.a = alpha;
        });
        object->world().tweens().Scale(*backdrop, *shrinking, {0.01f, 0.01f, 1}, 0.4f, engine::Ease::InCirc);
    };
    return root;
}
