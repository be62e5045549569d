#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {
class Text;
}

namespace Gemwick::Game::Economy {
class ICoinsSystem;
}

namespace Gemwick::Game::Front {
struct ShareResult;
}

// The share button of the win popup: shown to a player who never shared, or who shared at
// least 312 hours ago and has just won three stars; decided once, on its first frame. A share
// posts the game's link; "x100" is its label only, nothing is paid for it.
class ShareToFacebook : public engine::Component {
public:
    static constexpr int kHoursBetweenShares = 312;

    int coinsToAdd = 100;
    engine::ui::Text* coinsText = nullptr;
    Gemwick::Game::Economy::ICoinsSystem* coinsSystem = nullptr;
    int stars = 0;
    int levelId = 0;

    void SetStars(int value) { stars = value; }
    // Not shown while something stands in for it (the win popup's video offer).
    void Hide();
    void Share();
    void OnShareResult(const Gemwick::Game::Front::ShareResult& result);

    // Whether the button shows, for the stored share time at the local time `now`.
    static bool ShouldShow(const std::string* lastShare, int stars, const std::string& now);

    // The button under `parent`, bound to the share.
    static ShareToFacebook& Create(engine::GameObject& parent, engine::Vec2 anchor, engine::Vec2 position);

protected:
    void Awake() override;
    void Start() override;

private:
    bool hidden_ = false;
};
