/*
 * Builds a shop row for a coin pack, fills it from the pack's data and starts the purchase when it
 * is pressed. Create makes the widgets once and wires the row and its price button to the same
 * OnPressed. Fill copies the pack into cachedItem, which OnPressed later buys from, and takes
 * price and pending state from the IapManager. ShowPending switches between the price kept in
 * price_ and the waiting text, and locks both buttons meanwhile.
 */
#include "flow/economy/IapRow.h"

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/EconomyWidgets.h"
#include "flow/economy/IapManager.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Popups {

using namespace UI;

const std::vector<std::string> IapRow::coinIcons = {"coinsVerySmall", "coinsSmall",  "coinsMediumSmall",
                                                    "coinsMediumLarge", "coinsLarge", "coinsVeryLarge"};

namespace {

// Where a labelled row's coins and its label stand, from the row's middle.
constexpr float kLabelledCoinsY = 22;
constexpr float kLabelY = -44;

}  // namespace

IapRow& IapRow::Create(engine::GameObject& parent) {
    // The button is made without an action because the row component that handles the press can
    // only be added once its object exists; the handler is attached right after.
    engine::GameObject& root = PressButton(parent, "IapRow", "rowPanel", "", 40, {0.5f, 1.0f}, {0, 0}, {880, 150}, {});
    auto& row = root.AddComponent<IapRow>();
    root.GetComponent<Core::AnimatedButton>()->onClick.push_back([&row] { row.OnPressed(); });
    row.coinsImage = &Picture(root, "CoinsImage", "coinsVerySmall", {0.0f, 0.5f}, {90, 0}, {120, 120});
    row.numCoinsText = &Label(root, "NumCoins", "", 60, {0.0f, 0.5f}, {300, 0}, {260, 90});
    row.discount = &Box(root, "Discount", {0.0f, 0.5f}, {500, 0}, {130, 80});
    // The badge takes no raycasts, so a tap on it counts for the row beneath.
    row.discount->AddComponent<engine::ui::Image>("badge").raycastTarget = false;
    row.discountText = &Label(*row.discount, "Text", "", 40, {0.5f, 0.5f}, {0, 0}, {130, 80});
    // A row's label stands under its coins and its discount, inside the row; they move up to make
    // room.
    row.mostPopular = &Label(root, "MostPopular", "Most popular", 38, {0.0f, 0.5f}, {395, kLabelY}, {450, 46}).gameObject();
    row.bestValue = &Label(root, "BestValue", "Best value", 38, {0.0f, 0.5f}, {395, kLabelY}, {450, 46}).gameObject();
    for (engine::GameObject* label : {row.mostPopular, row.bestValue}) {
        label->GetComponent<engine::ui::Text>()->color = {1.0f, 0.93f, 0.55f, 1};
    }
    // The price is what a player taps to buy: it buys as the rest of the row does.
    engine::GameObject& price = PressButton(root, "PriceButton", "button", "", 48, {1.0f, 0.5f}, {-140, 0}, {240, 100},
                                            [&row] { row.OnPressed(); });
    row.priceButton = &price;
    row.priceText = ButtonLabel(price);
    row.playImage = &Picture(price, "PlayImage", "play", {0.5f, 0.5f}, {0, 0}, {70, 70}).gameObject();
    row.playImage->SetActive(false);
    return row;
}

void IapRow::Fill(const Common::IapItem& item, bool isRv) {
    cachedItem = item;
    numCoinsText->text = FormatN0(item.numCoins);
    // A discount below 1 hides the badge; 20 shows as "20%".
    discount->SetActive(item.discount >= 1);
    if (item.discount >= 1) discountText->text = fmt::format("{}%", item.discount);
    mostPopular->SetActive(item.mostPopular);
    bestValue->SetActive(item.bestValue);
    const bool labelled = item.mostPopular || item.bestValue;
    // With a label the coins box is 76 high around 22, so it reaches down to -16, while the label,
    // 46 high around -44, ends at -21. The unlabelled values are set back too, so a row can be
    // filled again with another pack.
    if (auto* box = numCoinsText->gameObject().GetComponent<engine::ui::RectTransform>()) {
        box->anchoredPosition.y = labelled ? kLabelledCoinsY : 0;
        box->sizeDelta.y = labelled ? 76 : 90;
    }
    if (auto* box = discount->GetComponent<engine::ui::RectTransform>()) {
        box->anchoredPosition.y = labelled ? kLabelledCoinsY : 0;
        box->sizeDelta.y = labelled ? 64 : 80;
    }
    // A negative value turns into a huge index here, so the one comparison below covers both ends;
    // a value outside the list keeps the current picture.
    const auto icon = static_cast<std::size_t>(item.coinIcon);
    if (icon < coinIcons.size()) coinsImage->sprite = coinIcons[icon];
    // A video row shows the play picture in place of a price and returns before the store is
    // asked.
    if (isRv) {
        priceText->text.clear();
        playImage->SetActive(true);
        return;
    }
    if (const Common::IapManager* iap = world().Find<Common::IapManager>()) {
        // An empty price leaves the earlier one in place. price_ must be set before ShowPending,
        // which writes it back to the text when nothing is pending.
        if (std::string price = iap->LocalizedPrice(item.storeId); !price.empty()) {
            price_ = std::move(price);
            priceText->text = price_;
        }
        ShowPending(iap->IsPending(item.storeId));
    }
}

void IapRow::ShowPending(bool pending) {
    pending_ = pending;
    // An active play picture marks a video row, whose price text stays empty.
    if (!playImage->activeSelf()) priceText->text = pending ? kPendingText : price_;
    // The row and its price button both lead to OnPressed, so both are locked; with one left open
    // a second purchase could start.
    for (engine::GameObject* button : {&gameObject(), priceButton}) {
        if (auto* animated = button->GetComponent<Core::AnimatedButton>()) animated->interactable = !pending;
    }
}

void IapRow::OnPressed() {
    Common::IapManager* iap = world().Find<Common::IapManager>();
    if (iap == nullptr) return;
    iap->BuyProduct(cachedItem.storeId);
    Tandry::Event_IAP record;
    // A row without a shop reports no source and an empty level record.
    record.source = buyCoinsPopup != nullptr ? std::optional<std::string>(buyCoinsPopup->openingSourceTag) : std::nullopt;
    record.id = cachedItem.storeId;
    record.price = cachedItem.PriceInDollars;
    record.levelData = buyCoinsPopup != nullptr ? buyCoinsPopup->LevelRecord() : Tandry::EventData_Level{};
    world().Get<Tandry::GameEvents>().cb_PurchasableClick.Raise(record);
    Core::SoundManager::Play(world(), "Button");
}

}  // namespace Gemwick::Game::Popups
