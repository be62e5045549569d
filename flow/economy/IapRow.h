#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "records/GameConfiguration.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Popups {

class BuyCoinsPopup;

// One coin pack in the shop: its coins, badges, picture and the store's price. Pressing the row
// or its price starts the store purchase; while the store works on it the price says so and the
// row takes no further press.
class IapRow : public engine::Component {
public:
    // The coin pictures by CoinIcon value.
    static const std::vector<std::string> coinIcons;

    BuyCoinsPopup* buyCoinsPopup = nullptr;
    engine::GameObject* mostPopular = nullptr;
    engine::GameObject* bestValue = nullptr;
    engine::GameObject* discount = nullptr;
    engine::ui::Text* discountText = nullptr;
    engine::ui::Text* numCoinsText = nullptr;
    engine::ui::Text* priceText = nullptr;
    engine::ui::Image* coinsImage = nullptr;
    engine::GameObject* playImage = nullptr;
    engine::GameObject* priceButton = nullptr;
    static constexpr const char* kPendingText = "Buying...";
    Common::IapItem cachedItem;

    void Fill(const Common::IapItem& item, bool isRv);
    void OnPressed();
    // Shows the purchase of this row's pack under way, or the price again.
    void ShowPending(bool pending);
    bool pending() const { return pending_; }

    // The row's widgets under the shop's list.
    static IapRow& Create(engine::GameObject& parent);

private:
    std::string price_;
    bool pending_ = false;
};

}  // namespace Gemwick::Game::Popups
