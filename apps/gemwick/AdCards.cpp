/*
 * Draws simulated ads as widgets on one canvas object and reports back through the callbacks
 * handed in with each showing. While the component lives it is registered as the simulated
 * network's presenter. A banner is built in one step and kept by its showing id until it is
 * removed. A full-screen card is set up by Present, counted forward by Update and ended by its
 * close button; it keeps its state in a single set of fields, so a second card is refused while
 * one is up.
 */
#include "apps/gemwick/AdCards.h"

#include <cmath>

#include <fmt/core.h>

#include "ads/networks/SimulatedNetwork.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::App {

using Tandry::Ads::AdPlacement;
using Tandry::Ads::Sim::SimCreative;
using Tandry::Ads::Sim::SimShowEvents;
namespace Widgets = Game::Popups::Widgets;

namespace {

constexpr engine::Color kBackdrop{0.06f, 0.05f, 0.12f, 0.96f};
constexpr engine::Color kBannerColor{0.12f, 0.34f, 0.55f, 1};
constexpr engine::Color kMarkColor{1.0f, 0.45f, 0.35f, 1};

// Calls an event once: a card's events are cleared as they are used.
void Fire(std::function<void()>& event) {
    // The slot is emptied before the call, so a callback that leads back here finds nothing to
    // fire twice, and events it stores in the same slot are not wiped afterwards. An empty event
    // is skipped.
    if (event) {
        std::function<void()> once = std::move(event);
        event = nullptr;
        once();
    }
}

}  // namespace

AdCards& AdCards::Create(engine::World& world) {
    engine::GameObject& canvas = world.CreateObject("AdCards");
    canvas.DontDestroyOnLoad();
    canvas.AddComponent<engine::ui::Canvas>().sortingOrder = kSortingOrder;
    return canvas.AddComponent<AdCards>();
}

void AdCards::Awake() {
    Tandry::Ads::Networks::SimulatedNetwork::SetPresenter(this);
    WantUpdate();
}

void AdCards::OnDestroy() { Tandry::Ads::Networks::SimulatedNetwork::SetPresenter(nullptr); }

bool AdCards::Present(std::uint64_t showId, const SimCreative& creative, SimShowEvents events) {
    if (creative.format == AdPlacement::banner) {
        engine::GameObject& strip = engine::ui::CreateWidget(gameObject(), "TestBanner");
        // A strip along the bottom of the screen, the width of the canvas.
        auto* box = strip.GetComponent<engine::ui::RectTransform>();
        // Both anchors sit on the bottom edge, from 0 to 1 across, so a width delta of 0 means the
        // full canvas width; the pivot at the bottom makes the 150 units of height grow upwards.
        box->anchorMin = {0, 0};
        box->anchorMax = {1, 0};
        box->pivot = {0.5f, 0};
        box->sizeDelta = {0, 150};
        // Taps pass through the strip to what lies below it.
        strip.AddComponent<engine::ui::Image>("", kBannerColor).raycastTarget = false;
        Widgets::Label(strip, "BannerMark", {0.5f, 0.5f}, {0, 28}, {1000, 60}, 40, kMarkColor).text = "TEST AD";
        Widgets::Label(strip, "BannerText", {0.5f, 0.5f}, {0, -30}, {1000, 60}, 36).text =
            fmt::format("Banner \u00b7 {0} \u00b7 {1}", creative.network, creative.placement);
        banners_[showId] = &strip;
        Fire(events.opened);
        return true;
    }
    // Refused before the events are moved or any field is reset, so the card already up carries on
    // undisturbed and none of the new showing's events fire.
    if (CardShown()) {
        return false;
    }
    // These fields must be set before BuildCard, which reads rewardedCard_ and ends with a call to
    // Update that works on the timer.
    cardEvents_ = std::move(events);
    rewardedCard_ = creative.format == AdPlacement::rewarded;
    rewardGranted_ = false;
    cardSeconds_ = 0;
    BuildCard(creative);
    Fire(cardEvents_.opened);
    return true;
}

void AdCards::BuildCard(const SimCreative& creative) {
    // Holds only while a card is up: CloseCard sets it back, and banners never touch it.
    gameObject().GetComponent<engine::ui::Canvas>()->blocksLowerCanvases = true;
    engine::GameObject& card = engine::ui::CreateWidget(gameObject(), "TestAdCard");
    card.GetComponent<engine::ui::RectTransform>()->Stretch();
    // The backdrop takes every tap on the card.
    card.AddComponent<engine::ui::Image>("", kBackdrop);
    engine::GameObject& window = Widgets::Window(card, "TestAdWindow", {900, 1100});
    Widgets::Label(window, "TestAdMark", {0.5f, 1.0f}, {0, -110}, {800, 110}, 88, kMarkColor).text = "TEST AD";
    Widgets::Label(window, "TestAdKind", {0.5f, 1.0f}, {0, -250}, {800, 90}, 64, Widgets::kTitleColor).text =
        rewardedCard_ ? "Rewarded video" : "Interstitial";
    Widgets::Label(window, "TestAdNetwork", {0.5f, 1.0f}, {0, -390}, {820, 70}, 48).text =
        "Network: " + creative.network;
    Widgets::Label(window, "TestAdPlacement", {0.5f, 1.0f}, {0, -470}, {820, 70}, 48).text =
        "Placement: " + creative.placement;
    Widgets::Label(window, "TestAdNote", {0.5f, 1.0f}, {0, -560}, {820, 60}, 36).text =
        "Simulated network \u00b7 no real ad";
    countdownText_ = &Widgets::Label(window, "TestAdCountdown", {0.5f, 0.0f}, {0, 330}, {820, 90}, 56);
    engine::GameObject& close =
        Widgets::Button(window, "AdCloseButton", "Close", {0.5f, 0.0f}, {0, 150}, {420, 140}, [this] { CloseCard(); });
    // An interstitial's close button comes after its delay; a video can be closed at once.
    close.SetActive(rewardedCard_);
    closeButton_ = &close;
    card_ = &card;
    // Fills in the countdown text at once instead of leaving it blank until the next frame.
    Update();
}

void AdCards::Update() {
    engine::GameObject* card = card_.get();
    if (card == nullptr || countdownText_ == nullptr) {
        return;
    }
    // Unscaled time keeps the countdown running when the game's time scale is slowed or zero.
    cardSeconds_ += world().time().unscaledDeltaTime();
    if (rewardedCard_) {
        const float left = kRewardedSeconds - cardSeconds_;
        if (left <= 0 && !rewardGranted_) {
            rewardGranted_ = true;
            Fire(cardEvents_.rewarded);
        }
        // Rounded up, so 0.3 s into a 5 s video the 4.7 s left read as 5, and the last moment
        // reads 1, not 0.
        countdownText_->text = rewardGranted_ ? "Reward earned: close the video"
                                              : fmt::format("Reward in {0} s", static_cast<int>(std::ceil(left)));
        return;
    }
    const float left = kInterstitialCloseDelay - cardSeconds_;
    if (left > 0) {
        countdownText_->text = fmt::format("Close in {0} s", static_cast<int>(std::ceil(left)));
        return;
    }
    countdownText_->text = "";
    if (engine::GameObject* close = closeButton_.get(); close != nullptr && !close->activeSelf()) {
        close->SetActive(true);
    }
}

// Everything about the card is cleared before the closed event fires, so its handler can present
// the next card straight away. A reward not yet granted is dropped with the local events.
void AdCards::CloseCard() {
    engine::GameObject* card = card_.get();
    if (card == nullptr) {
        return;
    }
    world().Destroy(*card);
    card_ = nullptr;
    // A plain pointer into the destroyed card, which Update would otherwise write through.
    countdownText_ = nullptr;
    closeButton_ = nullptr;
    gameObject().GetComponent<engine::ui::Canvas>()->blocksLowerCanvases = false;
    SimShowEvents events = std::move(cardEvents_);
    cardEvents_ = {};
    Fire(events.closed);
}

// Knows banners only: an id that is not among them, such as a card's, changes nothing. The entry
// goes even if its strip is already gone.
void AdCards::Remove(std::uint64_t showId) {
    const auto found = banners_.find(showId);
    if (found == banners_.end()) {
        return;
    }
    if (engine::GameObject* strip = found->second.get()) {
        world().Destroy(*strip);
    }
    banners_.erase(found);
}

}  // namespace Gemwick::App
