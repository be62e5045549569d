/*
 * Runs the chain of popups that asks for a rating: the question leads to the thanks or to the
 * feedback form, and the form leads to the thanks or out. Each popup passes the raw popper pointer
 * to the next, since it is the way to open a further popup and, at the end, the win popup. Create
 * leaves the main buttons without an action and Start binds them. The click handlers return at
 * once when the popup is already closing, so a double tap cannot open the next step twice.
 */
#include "flow/level/RateUsPopups.h"

#include "core/AnimatedButton.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/Ui.h"
#include "flow/widgets/FrontLinks.h"
#include "flow/level/TextField.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/GameEvents.h"
#include "services/MessagePoster.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

Core::AnimatedButton* AnimatedOf(engine::GameObject& button) { return button.GetComponent<Core::AnimatedButton>(); }

// Adds the action to those the button already has. A null button is skipped, which covers
// AnimatedOf finding no AnimatedButton on the object.
void Bind(Core::AnimatedButton* button, std::function<void()> action) {
    if (button != nullptr) button->onClick.push_back(std::move(action));
}

// Opens the next popup of the chain and hands it the popper. Without that the next popup could not
// open the win popup, and the chain would end there. The cast guards against the name yielding a
// popup of another type; a null popper opens nothing.
template <class T>
void OpenThroughPopper(Scenes::IPopper* popper, std::string_view name) {
    if (popper == nullptr) return;
    popper->OpenPopup(name, [popper](Core::Popup& opened) {
        if (auto* typed = dynamic_cast<T*>(&opened)) typed->popper = popper;
    }, true, false);
}

void Exit(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

engine::Routine RateUsPopup::OpenPopup_RateUsAsync(engine::Component& owner, Scenes::IPopper* popper) {
    (void)owner;
    co_await engine::WaitSeconds{kOpenDelay};
    if (popper == nullptr) co_return;
    popper->OpenPopup("Popups/RateUsPopup", [popper](Core::Popup& opened) {
        auto* rateUs = dynamic_cast<RateUsPopup*>(&opened);
        if (rateUs == nullptr) return;
        rateUs->popper = popper;
        // Handled by the onTrigger wrapper that Create installs.
        if (rateUs->animator != nullptr) rateUs->animator->Play("EnterRight");
    }, true, false);
}

RateUsPopup& RateUsPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "RateUsPopup", {940, 1000});
    Widgets::AnimateClose(window);
    // "EnterRight" slides the window in from the right.
    auto* animator = window.GetComponent<engine::Animator>();
    engine::Ref<engine::GameObject> self(&window);
    // AnimateClose must have run before this: its handler is captured as `closing` and gets each
    // trigger other than "EnterRight". Replacing onTrigger without passing those on would lose the
    // close animation.
    animator->onTrigger = [self, closing = animator->onTrigger](std::string_view trigger) {
        engine::GameObject* object = self.get();
        if (trigger != "EnterRight" || object == nullptr) {
            if (closing) closing(trigger);
            return;
        }
        auto* box = object->GetComponent<engine::ui::RectTransform>();
        const auto* owner = object->GetComponent<engine::ui::Image>();
        engine::Ref<engine::ui::RectTransform> moving(box);
        // The offset runs from 1100 down to 0 and is added to the resting place, so the window
        // starts at rest.x + 1100 and ends exactly at rest.x. The tween holds a Ref, as the window
        // may be destroyed while it still slides.
        const engine::Vec2 rest = box->anchoredPosition;
        object->world().tweens().Value(*owner, 1100, 0, 0.3f, [moving, rest](float offset) {
            if (auto* sliding = moving.get()) sliding->anchoredPosition = {rest.x + offset, rest.y};
        }, engine::Ease::OutCirc);
    };
    auto& popup = window.AddComponent<RateUsPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -110}, {620, 110}, 54, Widgets::kTitleColor).text =
        "Enjoying Gemwick?";
    Widgets::Label(window, "Text", {0.5f, 1.0f}, {0, -250}, {820, 140}, 48).text = "Tell us how much you like it!";
    for (int i = 0; i < 5; ++i) {
        // With i - 2 as the factor the five stars stand at x = -300, -150, 0, 150 and 300, centred
        // on the window.
        Widgets::Picture(window, "Star", "starOn", {0.5f, 1.0f}, {150.0f * static_cast<float>(i - 2), -430}, {140, 140});
    }
    // The empty action is deliberate: Start binds the three buttons, through the pointers kept
    // here.
    popup.button_Four = AnimatedOf(Widgets::Button(window, "FourStarsButton", "4 stars", {0.5f, 0.0f},
                                                   {-215, 200}, {400, 130}, {}, "buttonBlue"));
    popup.button_Five = AnimatedOf(Widgets::Button(window, "FiveStarsButton", "5 stars!", {0.5f, 0.0f}, {215, 200},
                                                   {400, 130}, {}));
    popup.button_Close = AnimatedOf(Widgets::Button(window, "CloseButton", "X", {1.0f, 1.0f}, {-80, -80}, {110, 110},
                                                    {}, "roundButton"));
    return popup;
}

void RateUsPopup::Start() {
    Core::Popup::Start();
    world().Get<Tandry::GameEvents>().cb_RateUsOpened.Raise();
    Bind(button_Close, [this] { OnCloseClicked(); });
    Bind(button_Five, [this] { OnFiveClicked(); });
    Bind(button_Four, [this] { OnFourClicked(); });
}

void RateUsPopup::OnCloseClicked() {
    if (closing()) return;
    world().Get<Tandry::GameEvents>().cb_RateUsClosed.Raise();
    // The popper and the callback are copied before Close, because both are used after it. The win
    // popup is asked for first, then the exit callback runs.
    Scenes::IPopper* target = popper;
    const auto exit = cb_OnExitClicked;
    Close();
    if (target != nullptr) target->OpenWinPopup();
    Exit(exit);
}

// Raises the high rating event, then opens the thanks before closing this popup. The win popup is
// not opened here; that is left to the thanks popup's own close.
void RateUsPopup::OnFiveClicked() {
    if (closing()) return;
    world().Get<Tandry::GameEvents>().cb_RateUsClicked_high.Raise();
    // The flow goes on whether or not the store page opens; a desktop without one only thanks.
    if (const std::string page = Front::StorePageUrl(); !page.empty()) Front::OpenLink(page);
    OpenThroughPopper<ThankYouPopup>(popper, "Popups/ThankYouPopup");
    Close();
}

// The same path as the top rating, but with the low rating event, no store page and the feedback
// form as the next step.
void RateUsPopup::OnFourClicked() {
    if (closing()) return;
    world().Get<Tandry::GameEvents>().cb_RateUsClicked_low.Raise();
    OpenThroughPopper<FeedbackPopup>(popper, "Popups/FeedbackPopup");
    Close();
}

FeedbackPopup& FeedbackPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "FeedbackPopup", {960, 1400});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<FeedbackPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -110}, {620, 110}, 54, Widgets::kTitleColor).text =
        "Help us do better";
    Widgets::Label(window, "Text", {0.5f, 1.0f}, {0, -230}, {840, 90}, 44).text = "What could be better?";
    constexpr std::array<const char*, 4> kOptions = {"Levels are too hard", "Too few levels", "Too many ads",
                                                     "Something else"};
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        // A toggle: a tap marks it or clears it.
        popup.options[i] = &Widgets::Button(window, "Option", kOptions[i], {0.5f, 1.0f},
                                            {0, -340.0f - 110.0f * static_cast<float>(i)}, {760, 95},
                                            [&popup, i] {
                                                // The sprite name is the only record of whether an
                                                // option is marked, so the toggle compares and swaps
                                                // that name. The index is captured by value, as the
                                                // loop variable is gone by the time of a tap.
                                                auto* image = popup.options[i]->GetComponent<engine::ui::Image>();
                                                image->sprite = image->sprite == "rowButton" ? "rowButtonOn" : "rowButton";
                                            },
                                            "rowButton");
    }
    popup.freeTextInput = &UI::TextField::Create(window, "FreeTextInput", {0.5f, 1.0f}, {0, -940}, {820, 300},
                                                 "Tap to tell us more");
    popup.button_Submit = AnimatedOf(Widgets::Button(window, "SubmitButton", "Send", {0.5f, 0.0f}, {0, 130},
                                                     {480, 140}, {}));
    popup.button_X = AnimatedOf(Widgets::Button(window, "CloseButton", "X", {1.0f, 1.0f}, {-80, -80}, {110, 110}, {},
                                                "roundButton"));
    return popup;
}

void FeedbackPopup::Start() {
    Core::Popup::Start();
    Bind(button_X, [this] { OnCloseClicked(); });
    Bind(button_Submit, [this] { OnSubmitClicked(); });
    world().Get<Tandry::GameEvents>().cb_FeedbackOpened.Raise();
}

std::string FeedbackPopup::TypedText() const { return freeTextInput != nullptr ? freeTextInput->text() : std::string(); }

// Nothing is sent without a manager or a message poster, nor when FeedbackRecord returns no
// record. The text is read from the field at this moment, so this has to run while the form still
// exists.
void FeedbackPopup::SendFeedback() {
    Tandry::TandryManager* root = Tandry::TandryManager::Instance(world());
    if (root == nullptr || root->messagePoster == nullptr) return;
    if (std::optional<std::string> record = root->messageRecords().FeedbackRecord(world(), kEventName, TypedText())) {
        root->messagePoster->PostRequest(*record);
    }
}

// Leaves the chain without the thanks: the text is sent, then the win popup is opened directly.
// Unlike in RateUsPopup the callback runs first and Close comes last, so the members can be read
// without copies.
void FeedbackPopup::OnCloseClicked() {
    if (closing()) return;
    Exit(cb_OnExitClicked);
    SendFeedback();
    Scenes::IPopper* target = popper;
    if (target != nullptr) target->OpenWinPopup();
    world().Get<Tandry::GameEvents>().cb_FeedbackClosed.Raise();
    Close();
}

// Sends the same record as closing does; the difference is that the thanks popup comes next and
// opens the win popup in its turn.
void FeedbackPopup::OnSubmitClicked() {
    if (closing()) return;
    Exit(cb_OnExitClicked);
    SendFeedback();
    OpenThroughPopper<ThankYouPopup>(popper, "Popups/ThankYouPopup");
    Close();
}

ThankYouPopup& ThankYouPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "ThankYouPopup", {900, 760});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<ThankYouPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -110}, {820, 110}, 80, Widgets::kTitleColor).text = "Thank you!";
    Widgets::Picture(window, "Heart", "life", {0.5f, 0.5f}, {0, 90}, {220, 220});
    Widgets::Label(window, "Text", {0.5f, 0.0f}, {0, 290}, {800, 90}, 46).text = "Your opinion helps us a lot.";
    // The only way on: a second, unbound close button would do nothing.
    popup.button_Close = AnimatedOf(Widgets::Button(window, "ContinueButton", "Continue", {0.5f, 0.0f}, {0, 130},
                                                    {480, 140}, {}));
    return popup;
}

void ThankYouPopup::Start() {
    Core::Popup::Start();
    Bind(button_Close, [this] { OnCloseClicked(); });
}

// The last step of the chain, reached from the top rating or from a submitted form. With no popper
// set it runs the callback and closes, and no win popup follows.
void ThankYouPopup::OnCloseClicked() {
    if (closing()) return;
    Exit(cb_OnExitClicked);
    Scenes::IPopper* target = popper;
    if (target != nullptr) target->OpenWinPopup();
    Close();
}

// The type is found by trying the casts in turn; a null popup fails all three and gives false.
// True means the popup belongs to the chain, even if it was already closing and its handler did
// nothing, so the caller should not close it a second way.
bool LeaveRateUsChain(Core::Popup* popup) {
    if (auto* rateUs = dynamic_cast<RateUsPopup*>(popup)) {
        rateUs->OnCloseClicked();
    } else if (auto* feedback = dynamic_cast<FeedbackPopup*>(popup)) {
        feedback->OnCloseClicked();
    } else if (auto* thanks = dynamic_cast<ThankYouPopup*>(popup)) {
        thanks->OnCloseClicked();
    } else {
        return false;
    }
    return true;
}

}  // namespace Gemwick::Game::Popups
