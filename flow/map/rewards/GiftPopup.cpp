/*
 * Builds the gift window, fills it with a day's items and pays them out after the opening
 * animation. Create lays out the hidden item slots and the buttons, Init fills the slots, and
 * Start places the claim button according to whether a video is on offer. The claim button and a
 * finished video both lead to StartClaim, whose claiming_ flag lets a single claim through.
 * ClaimRoutine then plays the animation, waits, pays each item, closes the window and runs
 * doAfter, which is how the calendar learns that the gift was paid.
 */
#include "flow/map/rewards/GiftPopup.h"

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/LivesSystem.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/map/rewards/RewardPopups.h"
#include "engine/Enum.h"
#include "services/GameData.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

using Common::DailyBonusType;
using Common::PuzzleMatchManager;
using Tandry::TandryManager;

namespace {

// The number of slots Create builds, and so the most items Init can show. Payment goes through the
// whole `types` list and does not depend on it.
constexpr int kItemSlots = 3;

// Relies on the enum's order: every value up to Coins6 counts as coins, so a type of another kind
// inserted before it would be drawn and paid as coins.
bool IsCoins(DailyBonusType type) { return static_cast<int>(type) <= static_cast<int>(DailyBonusType::Coins6); }

// An empty result means the type is not a booster; Pay then does nothing for it, having handled
// coins and lives before it asks.
std::optional<Common::BoosterType> BoosterOf(DailyBonusType type) {
    switch (type) {
        case DailyBonusType::Lollipop: return Common::BoosterType::Lollipop;
        case DailyBonusType::Bomb: return Common::BoosterType::Bomb;
        case DailyBonusType::Switch: return Common::BoosterType::Switch;
        case DailyBonusType::ColorBomb: return Common::BoosterType::ColorBomb;
        default: return std::nullopt;
    }
}

// Without a match manager there is no source, which Start treats as no video on offer.
std::optional<Tandry::RewardSource> DailySource(const engine::World& world) {
    const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
    if (manager == nullptr) return std::nullopt;
    return manager->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVDailyBonus);
}

}  // namespace

std::string ItemSprite(const Common::DailyBonusItem& item) {
    // The item's own picture wins over its type's. The last fallback, "colorBomb", serves
    // ColorBomb and also any type not named in the switch.
    if (!item.sprite.empty()) return item.sprite;
    if (IsCoins(item.type)) return "coinsMedium";
    switch (item.type) {
        case DailyBonusType::Lives: return "life";
        case DailyBonusType::Lollipop: return "lollipop";
        case DailyBonusType::Bomb: return "bomb";
        case DailyBonusType::Switch: return "switch";
        default: return "colorBomb";
    }
}

std::string ItemAmountText(const Common::DailyBonusItem& item, int multiplier) {
    // An amount of 25 gives "x25", and "x50" with multiplier 2.
    return "x" + std::to_string(item.amount * multiplier);
}

GiftPopup& GiftPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Widgets::Window(canvas, "GiftPopup", {900, 940});
    // The popup's own animation: "claim" opens the gift, "Close" shrinks the window.
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    auto& popup = root.AddComponent<GiftPopup>();
    engine::Ref<GiftPopup> self(&popup);
    // Triggers are answered with tweens here, so the names must match those that are set:
    // ClaimRoutine sends "claim". The handler goes through the Ref because the animator may fire
    // when the popup is gone.
    animator.onTrigger = [self](std::string_view trigger) {
        GiftPopup* p = self.get();
        if (p == nullptr) return;
        engine::Tweens& tweens = p->world().tweens();
        if (trigger == "Close") {
            tweens.Scale(*p, p->gameObject(), {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
        } else if (trigger == "claim" && p->giftImage != nullptr) {
            engine::GameObject& gift = p->giftImage->gameObject();
            p->giftImage->sprite = "giftOpen";
            // The gift drops to 0.6 at once, so the opened box visibly springs up to 1.15. The
            // tween's 0.6 s ends well inside the kClaimSeconds wait before payment.
            gift.transform().SetLocalScale({0.6f, 0.6f, 1});
            tweens.Scale(*p, gift, {1.15f, 1.15f, 1}, 0.6f, engine::Ease::OutCirc);
        }
    };
    Widgets::Label(root, "Title", {0.5f, 1.0f}, {0, -90}, {820, 110}, 80, Widgets::kTitleColor).text = "Your Gift";
    popup.giftImage = &Widgets::Picture(root, "GiftImage", "giftBox", {0.5f, 1.0f}, {0, -320}, {280, 280});
    popup.claimedGiftsTransform = &engine::ui::CreateWidget(root, "ClaimedGifts");
    popup.claimedGiftsTransform->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -575}, {820, 150});
    for (int i = 0; i < kItemSlots; ++i) {
        engine::GameObject& slot = engine::ui::CreateWidget(*popup.claimedGiftsTransform, "Item" + std::to_string(i));
        slot.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {260, 150});
        slot.AddComponent<engine::ui::Image>("counterPanel").raycastTarget = false;
        // The picture has to be created before the amount: Init reaches them as child 0 and child
        // 1 and would find the wrong component if the order changed.
        Widgets::Picture(slot, "Picture", "coin", {0.0f, 0.5f}, {70, 0}, {110, 110});
        Widgets::Label(slot, "Amount", {1.0f, 0.5f}, {-70, 0}, {130, 90}, 50);
        // Slots stay hidden until Init has an item for them, so a gift with one item shows one
        // panel.
        slot.SetActive(false);
    }
    popup.claimButton = &Widgets::Button(root, "ClaimButton", "Claim", {0.5f, 0.0f}, {0, 120}, {360, 130}, [self] {
        if (GiftPopup* p = self.get()) p->OnClaimPressed();
    });
    popup.statusText = &Widgets::Label(root, "StatusText", {0.5f, 0.0f}, {0, 130}, {820, 90}, 56, Widgets::kTitleColor);
    engine::GameObject& rewarded =
        Widgets::Button(root, "RewardedButton", "Double it", {0.5f, 0.0f}, {220, 120}, {420, 130}, {});
    Widgets::Picture(rewarded, "Video", "play", {0.0f, 0.5f}, {38, 0}, {48, 48});
    popup.rewardedAdButton = &rewarded;
    // Hidden at first; Start asks InitializeRewardedButton whether the video can be offered.
    rewarded.SetActive(false);
    return popup;
}

void GiftPopup::Init(std::vector<Common::DailyBonusItem> items, const std::string& giftSprite,
                     std::function<void()> claimedPrice) {
    doAfter = std::move(claimedPrice);
    types = std::move(items);
    Tandry::Utils::Logger::Log("giftImage.sprite, giftSprite = " + giftSprite);
    if (giftImage != nullptr) giftImage->sprite = giftSprite;
    std::string list;
    for (const auto& item : types) list += (list.empty() ? "" : ", ") + std::string(engine::EnumToName(item.type));
    Tandry::Utils::Logger::Log("giftImage.RectTransform, types = " + list);
    if (claimedGiftsTransform == nullptr) return;
    // The shown items side by side, centred.
    const int shown = std::min<int>(static_cast<int>(types.size()), claimedGiftsTransform->transform().childCount());
    for (int i = 0; i < shown; ++i) {
        Tandry::Utils::Logger::Log("GiftPopup Init for " + std::to_string(i));
        engine::GameObject* slot = claimedGiftsTransform->transform().GetChild(i);
        // Steps of 290 around the middle: one item sits at 0, two at -145 and 145, three at -290,
        // 0 and 290. With slots 260 wide this leaves a gap of 30.
        const float x = (static_cast<float>(i) - static_cast<float>(shown - 1) / 2) * 290;
        slot->GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        slot->transform().GetChild(0)->GetComponent<engine::ui::Image>()->sprite = ItemSprite(types[static_cast<std::size_t>(i)]);
        auto* amount = slot->transform().GetChild(1)->GetComponent<engine::ui::Text>();
        amount->text = ItemAmountText(types[static_cast<std::size_t>(i)]);
        // Kept so that OnRewardGiven can rewrite this label with the doubled amount.
        if (i == 0) textAmountFirst = amount;
        slot->SetActive(true);
    }
}

void GiftPopup::Start() {
    Popup::Start();
    doesMulty = false;
    const auto source = DailySource(world());
    // Claim stands beside the video when one is offered, alone in the middle otherwise.
    const bool video = source && InitializeRewardedButton(*source);
    if (claimButton != nullptr) {
        claimButton->GetComponent<engine::ui::RectTransform>()->anchoredPosition = {video ? -200.0f : 0.0f, 120};
    }
}

void GiftPopup::OnClaimPressed() { StartClaim(); }

void GiftPopup::OnRewardedButtonClick() {
    // Once a claim has begun, a video can no longer be started for this gift.
    if (!claiming_) OnRewardedAdButtonClick(DailySource(world()));
}

void GiftPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    // Rewards meant for another source are ignored, and so is one that arrives after a claim has
    // started; neither counts as a view nor doubles the gift.
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVDailyBonus || claiming_) {
        return;
    }
    TandryManager::CountRewardedView(world());
    // ClaimRoutine reads this flag when it pays, after its wait, and turns it into multiplier 2.
    doesMulty = true;
    if (textAmountFirst != nullptr && !types.empty()) textAmountFirst->text = ItemAmountText(types.front(), 2);
    StartClaim();
    // Has to follow StartClaim, which writes its own status text and would replace "Doubled!".
    if (statusText != nullptr) statusText->text = "Doubled!";
}

void GiftPopup::StartClaim() {
    // A gift pays once: the buttons go while it opens.
    if (claiming_) return;
    // Set before the routine starts and not reset in this class, so a second tap or a late video
    // reward cannot start another payment.
    claiming_ = true;
    if (claimButton != nullptr) claimButton->SetActive(false);
    if (engine::GameObject* button = rewardedAdButton.get()) button->SetActive(false);
    if (statusText != nullptr) statusText->text = "Here it comes!";
    StartRoutine(ClaimRoutine());
}

engine::Routine GiftPopup::ClaimRoutine() {
    if (animator == nullptr) {
        co_return;
    }
    animator->SetTrigger("claim");
    Core::SoundManager::Play(world(), "BoosterAward");
    co_await engine::WaitSeconds{kClaimSeconds};
    const int multiplier = doesMulty ? 2 : 1;
    // The same multiplier goes to each item, so a watched video counts for the whole gift and not
    // just the first item.
    for (const Common::DailyBonusItem& item : types) Pay(item, multiplier);
    // Marked before Close and doAfter, so code that runs from either already sees paid() as true.
    paid_ = true;
    Close();
    // Runs last, when the items are paid and the window has been told to close. It may be empty if
    // Init was given no callback.
    if (doAfter) doAfter();
}

void GiftPopup::Pay(const Common::DailyBonusItem& item, int multiplier) {
    if (IsCoins(item.type)) {
        if (auto* coins = world().Find<Common::CoinsSystem>()) {
            // 50 coins with multiplier 2 add 100, booked under the daily reward's coin source
            // whether or not a video was watched.
            coins->BuyCoins(item.amount * multiplier, Tandry::CoinSource::RewardedAd_Daily);
        }
    } else if (item.type == DailyBonusType::Lives) {
        if (auto* lives = world().Find<Common::LivesSystem>()) lives->GiveFullLives();
    } else if (const auto booster = BoosterOf(item.type)) {
        AddToBoosterStock(world(), *booster, multiplier);
    }
}

}  // namespace Gemwick::Game::Popups
