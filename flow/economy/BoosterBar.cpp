/*
 * Builds a row of four booster buttons and refits it to each level. Create makes every button once
 * and links it to the scene; SetLevel then hides or shows them, writes the player's stock on them
 * and closes the gaps. Both the bar and its buttons reach the stock through the scene's current
 * board, so nothing here holds a player pointer between calls.
 */
#include "flow/economy/BoosterBar.h"

#include <algorithm>

#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/economy/BuyBoosterButton.h"
#include "flow/economy/EconomyWidgets.h"
#include "records/Level.h"

namespace Gemwick::Game::UI {

using Common::BoosterType;

namespace {

// Left-to-right order of the row. Its length must not exceed the bar's buttons array, which Create
// fills by the same index.
constexpr std::array<BoosterType, 4> kOrder = {BoosterType::Lollipop, BoosterType::Bomb, BoosterType::Switch,
                                               BoosterType::ColorBomb};
constexpr float kSpacing = 140;
constexpr float kButtonScale = 0.65f;

}  // namespace

BoosterBar& BoosterBar::Create(engine::GameObject& holder, Common::HeadlessGameScene& scene, bool tapBoosters) {
    engine::GameObject& root = engine::ui::CreateWidget(holder, "Buttons");
    root.GetComponent<engine::ui::RectTransform>()->Stretch();
    auto& bar = root.AddComponent<BoosterBar>();
    bar.gameScene = &scene;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        BuyBoosterButton& button = BuyBoosterButton::Create(root, kOrder[i], tapBoosters);
        button.gameScene = &scene;
        // Centres four buttons on the holder: the offsets from 1.5 give x = -210, -70, 70 and 210.
        button.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {
            kSpacing * (static_cast<float>(i) - 1.5f), 0};
        // The buttons are drawn for 200 units and shown at the bar's height.
        button.gameObject().transform().SetLocalScale({kButtonScale, kButtonScale, 1});
        bar.buttons[i] = &button;
    }
    return bar;
}

BuyBoosterButton* BoosterBar::ButtonOf(BoosterType type) const {
    for (BuyBoosterButton* button : buttons) {
        if (button != nullptr && button->type == type) return button;
    }
    return nullptr;
}

// An empty availableBoosters map offers every booster; otherwise a type needs an entry that is
// true, and a missing one hides its button. Without a board or player the stock shows as 0.
void BoosterBar::SetLevel(const Common::Level& level) {
    const Common::IPlayerProgress* player =
        gameScene != nullptr && gameScene->gameBoard != nullptr ? gameScene->gameBoard->links.player : nullptr;
    for (BuyBoosterButton* button : buttons) {
        if (button == nullptr) continue;
        const auto offered = level.availableBoosters.find(button->type);
        const bool shown = level.availableBoosters.empty() ||
                           (offered != level.availableBoosters.end() && offered->second);
        button->gameObject().SetActive(shown);
        button->UpdateAmount(player != nullptr ? player->GetBoosterAmount(button->type) : 0);
    }
    // The offered buttons stand in a row, centred.
    const auto shown = static_cast<float>(std::count_if(buttons.begin(), buttons.end(), [](const BuyBoosterButton* b) {
        return b != nullptr && b->gameObject().activeSelf();
    }));
    // Half the row's width to the left of centre: three shown buttons start at -140 and land on
    // -140, 0 and 140, while a single one starts at 0. With none shown, x goes unused.
    float x = -kSpacing * (shown - 1) / 2;
    for (BuyBoosterButton* button : buttons) {
        if (button == nullptr || !button->gameObject().activeSelf()) continue;
        button->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        x += kSpacing;
    }
}

}  // namespace Gemwick::Game::UI
