#pragma once

#include <string_view>

#include "core/Popup.h"
#include "engine/Ref.h"

namespace Gemwick::Game::UI {
class CoinsHolderAnim;
}

namespace Gemwick::Game::Popups {

// The open treasure chest: its coins fly one by one into the coin counter, each paid as it
// leaves, and the popup closes when the last is in. Closed early, it pays the coins still due.
class TreasureChestPopup : public Core::Popup {
public:
    static constexpr std::string_view kName = "Popups/TreasureChestPopup";

    engine::Ref<UI::CoinsHolderAnim> coinsHolderAnim;
    // Coins of the flight paid so far.
    int coinsPaid = 0;

    static TreasureChestPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void PayCoin();
    int due_ = 0;
};

}  // namespace Gemwick::Game::Popups
