/*
 * Shows the seven-day reward calendar and carries today's claim through. Create builds the window
 * and its tiles; SetInfo fills them and stores the claim callback, and has to run before Start,
 * which reports canGetPrize. A tap on the claimable tile waits a moment, opens a GiftPopup through
 * the parent scene and leads from there to ClaimedPrize, which runs the callback and closes the
 * calendar. Meanwhile Start widens the camera and keeps the close button locked until that is
 * done; closing or destroying the popup puts the old size back.
 */
#include "flow/map/rewards/DailyBonusPopup.h"

#include <cmath>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/map/rewards/GiftPopup.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr engine::Vec2 kTileSize{226, 350};
constexpr engine::Color kTodaySignColor{0.32f, 0.12f, 0.42f, 1};
constexpr engine::Color kTakenTint{0.62f, 0.62f, 0.7f, 1};
constexpr std::uint64_t kOffsetStream = 0xda11'7b0e'0000'0000ULL;

}  // namespace

DailyBonusWidget& DailyBonusWidget::Create(engine::GameObject& parent, int day, engine::Vec2 position) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "Day" + std::to_string(day + 1));
    root.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, position, kTileSize);
    auto& widget = root.AddComponent<DailyBonusWidget>();
    // A stream of its own per day, so that the calendar moves no other draw of the game.
    widget.offset = root.world().random().Split(kOffsetStream + static_cast<std::uint64_t>(day)).Value();
    widget.cloud = &root.AddComponent<engine::ui::Image>("dailyTile");
    widget.animator = &root.AddComponent<engine::Animator>();
    widget.button = &root.AddComponent<Core::AnimatedButton>();
    engine::Ref<DailyBonusWidget> self(&widget);
    widget.button->onClick.push_back([self] {
        if (DailyBonusWidget* w = self.get()) w->OnClicked();
    });
    widget.sign = &Widgets::Label(root, "Sign", {0.5f, 1.0f}, {0, -38}, {210, 60}, 44, Widgets::kTitleColor);
    widget.sign->text = "Day " + std::to_string(day + 1);
    widget.glow = &Widgets::Picture(root, "Glow", "glow", {0.5f, 1.0f}, {0, -140}, {250, 250}).gameObject();
    widget.glow->SetActive(false);
    widget.gift = &Widgets::Picture(root, "Gift", widget.giftsprite, {0.5f, 1.0f}, {0, -140}, {140, 140}).gameObject();
    widget.tick = &Widgets::Picture(root, "Tick", "tick", {0.5f, 1.0f}, {0, -140}, {110, 110}).gameObject();
    widget.tick->SetActive(false);
    return widget;
}

void DailyBonusWidget::Awake() { WantUpdate(); }

// Adds new line widgets on each call and never turns a tick back off, so a tile is meant to be set
// once.
void DailyBonusWidget::Set(std::vector<Common::DailyBonusItem> items, bool alreadyTaken, bool canClaim) {
    types = std::move(items);
    taken = alreadyTaken;
    claimable = canClaim && !alreadyTaken;
    // The day's contents, one line each under the gift.
    float y = -246;
    // Two lines are shown at most, at -246 and -304, yet types keeps the full list, and that is
    // what the gift popup gets.
    for (std::size_t i = 0; i < types.size() && i < 2; ++i) {
        engine::GameObject& line = engine::ui::CreateWidget(gameObject(), "Item" + std::to_string(i));
        line.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, y}, {200, 56});
        Widgets::Picture(line, "Picture", ItemSprite(types[i]), {0.0f, 0.5f}, {36, 0}, {56, 56});
        Widgets::Label(line, "Amount", {1.0f, 0.5f}, {-64, 0}, {128, 56}, 40).text = ItemAmountText(types[i]);
        y -= 58;
    }
    if (taken) {
        gift->SetActive(false);
        tick->SetActive(true);
        cloud->color = kTakenTint;
        animator->SetTrigger("tookPrice");
    }
    glow->SetActive(claimable);
    if (claimable) cloud->sprite = "dailyTileToday";
    // The yellow of the other tiles' signs hardly shows on today's orange: a dark violet does.
    if (sign != nullptr) sign->color = claimable ? kTodaySignColor : Widgets::kTitleColor;
    button->interactable = claimable;
}

void DailyBonusWidget::Update() {
    if (gift == nullptr || taken) {
        return;
    }
    // A gentle bob, stronger on the gift that waits for a tap.
    const float phase = 2 * 3.14159265f * (world().time().unscaledTime() * 0.8f + offset);
    const float amplitude = claimable ? 0.08f : 0.025f;
    const float s = 1 + amplitude * std::sin(phase);
    gift->transform().SetLocalScale({s, s, 1});
}

void DailyBonusWidget::OnClicked() {
    if (!claimable) {
        return;
    }
    // One tap opens one gift.
    claimable = false;
    button->interactable = false;
    Core::SoundManager::Play(world(), "Button");
    animator->SetTrigger("clicked");
    StartRoutine(OpenGiftLater());
}

engine::Routine DailyBonusWidget::OpenGiftLater() {
    co_await engine::WaitSeconds{kOpenGiftDelay};
    // The calendar may have gone away during the wait, so popup and scene are looked up only now.
    DailyBonusPopup* popup = calendar.get();
    Core::BaseScene* scene = popup != nullptr ? popup->parentScene.get() : nullptr;
    if (scene == nullptr) {
        co_return;
    }
    engine::Ref<DailyBonusPopup> owner(popup);
    // These copies live in the coroutine's frame. The setup lambda refers to them, so it has to
    // run before OpenPopup returns; the callbacks inside it run later and therefore capture Refs
    // by value.
    const std::vector<Common::DailyBonusItem> items = types;
    const std::string sprite = giftsprite;
    engine::Ref<DailyBonusWidget> self(this);
    scene->OpenPopup<GiftPopup>(GiftPopup::kName, [&items, &sprite, owner, self](GiftPopup& gift) {
        gift.Init(items, sprite, [owner] {
            if (DailyBonusPopup* p = owner.get()) p->ClaimedPrize();
        });
        // A gift closed before it paid (the back key, before or while it opens) leaves today's
        // gift to be tapped again.
        engine::Ref<GiftPopup> opened(&gift);
        gift.onClose.push_back([self, opened] {
            DailyBonusWidget* w = self.get();
            const GiftPopup* g = opened.get();
            if (w == nullptr || g == nullptr || g->paid()) return;
            w->claimable = true;
            w->button->interactable = true;
        });
    });
}

DailyBonusPopup& DailyBonusPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Widgets::Window(canvas, "DailyBonusPopup", {1020, 1140});
    Widgets::AnimateClose(root);
    auto& popup = root.AddComponent<DailyBonusPopup>();
    Widgets::Label(root, "Title", {0.5f, 1.0f}, {0, -90}, {900, 110}, 82, Widgets::kTitleColor).text = "Daily Bonus";
    Widgets::Label(root, "Subtitle", {0.5f, 1.0f}, {0, -180}, {940, 70}, 40).text = "A bigger gift every day you come back";
    const engine::Vec2 positions[] = {{-348, 160}, {-116, 160}, {116, 160}, {348, 160}, {-232, -205}, {0, -205}, {232, -205}};
    for (int day = 0; day < 7; ++day) {
        DailyBonusWidget& widget = DailyBonusWidget::Create(root, day, positions[day]);
        widget.calendar = &popup;
        popup.items.push_back(&widget);
    }
    engine::Ref<DailyBonusPopup> self(&popup);
    popup.closeButton = &Widgets::Button(root, "CloseButton", "Close", {0.5f, 0.0f}, {0, 100}, {380, 120}, [self] {
        if (DailyBonusPopup* p = self.get()) p->Close();
    });
    return popup;
}

// day is the index of today's tile: with day 2 and canClaim true, tiles 0 and 1 are ticked, tile 2
// can be tapped and tiles 3 to 6 just show their contents. A day missing from the configuration,
// or no manager at all, gives a tile without item lines.
void DailyBonusPopup::SetInfo(int day, bool canClaim, std::function<void()> onClaimed) {
    const auto* manager = world().Find<Common::PuzzleMatchManager>();
    const std::vector<Common::DailyBonusItemsList> none;
    const auto& days = manager != nullptr ? manager->gameConfigSO.dailyBonus : none;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        items[i]->Set(i < days.size() ? days[i].dailyBonusItemsList : std::vector<Common::DailyBonusItem>{}, index < day,
                      index == day && canClaim);
    }
    currentDay = day;
    canGetPrize = canClaim;
    returnFunction = std::move(onClaimed);
}

void DailyBonusPopup::Start() {
    Popup::Start();
    // Unlocked again at the end of WidenCamera, which gets there even when there is no camera.
    SetCloseInteractable(false);
    engine::Camera* main = world().mainCamera();
    camera = main;
    // Read before the widening routine changes it, as this is the only record of the old size.
    if (main != nullptr) lastOrthographicSize = main->orthographicSize;
    widening_ = StartRoutine(WidenCamera());
    // Closing by any way (the close button, the back key, a claim) puts the camera back.
    onClose.push_back([this] {
        // Stopped first, or the widening would go on working against the restored size.
        StopRoutine(widening_);
        StartRoutine(RestoreCamera());
    });
    world().Get<Tandry::GameEvents>().cb_RewardCalendarOpened.Raise(canGetPrize);
}

void DailyBonusPopup::OnDestroy() {
    // Destroyed before the camera went back (the scene left): it goes back now.
    if (engine::Camera* main = camera.get(); main != nullptr && cameraChanged_) main->orthographicSize = lastOrthographicSize;
    Popup::OnDestroy();
}

engine::Routine DailyBonusPopup::WidenCamera() {
    co_await engine::WaitSeconds{kZoomDelay};
    while (true) {
        engine::Camera* main = camera.get();
        if (main == nullptr) break;
        // Until this is set the camera is untouched, so a popup closed during the first delay
        // writes nothing back.
        cameraChanged_ = true;
        // The easing below covers a share of the remaining distance per frame and so would creep
        // towards the target; within 1 unit it snaps there and ends.
        if (std::fabs(main->orthographicSize - kCameraSize) < 1.0f) {
            main->orthographicSize = kCameraSize;
            break;
        }
        const float t = world().time().deltaTime() * kZoomSpeed;
        // Capping the share at 1 keeps a long frame from overshooting.
        main->orthographicSize += (kCameraSize - main->orthographicSize) * std::min(t, 1.0f);
        co_await engine::WaitFrames{1};
    }
    SetCloseInteractable(true);
}

// Sets the size back in one step after the delay. Should the popup be destroyed before that,
// OnDestroy does it instead; clearing cameraChanged_ here keeps it from being done twice.
engine::Routine DailyBonusPopup::RestoreCamera() {
    co_await engine::WaitSeconds{kZoomDelay};
    if (engine::Camera* main = camera.get(); main != nullptr && cameraChanged_) main->orthographicSize = lastOrthographicSize;
    cameraChanged_ = false;
}

void DailyBonusPopup::SetCloseInteractable(bool interactable) {
    if (closeButton == nullptr) return;
    if (auto* button = closeButton->GetComponent<Core::AnimatedButton>()) button->interactable = interactable;
    if (auto* image = closeButton->GetComponent<engine::ui::Image>()) image->sprite = interactable ? "button" : "buttonDisabled";
}

void DailyBonusPopup::ClaimedPrize() {
    // The callback comes first, so it has already run when listeners hear of the claim. Close
    // comes last, and the handler added in Start then puts the camera back.
    if (returnFunction) returnFunction();
    world().Get<Tandry::GameEvents>().cb_ClaimedRewardClick.Raise(currentDay);
    Close();
}

}  // namespace Gemwick::Game::Popups
