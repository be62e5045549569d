#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace Gemwick::Game::UI {

// A star marker of the score bar: dark until its threshold is reached.
class ProgressStar : public engine::Component {
public:
    engine::ui::Image* image = nullptr;
    std::string onSprite = "starOn";
    std::string offSprite = "starOff";
    engine::Animator* animator = nullptr;

    void Activate();

protected:
    void Awake() override;
};

// The score bar: fills in whole percent towards the third threshold and lights a star at each.
class ProgressBar : public engine::Component {
public:
    engine::ui::Image* progressBarImage = nullptr;
    ProgressStar* star1Image = nullptr;
    ProgressStar* star2Image = nullptr;
    ProgressStar* star3Image = nullptr;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
    engine::GameObject* girlAvatar = nullptr;
    engine::GameObject* boyAvatar = nullptr;
    engine::Animator* girlAnimator = nullptr;
    engine::Animator* boyAnimator = nullptr;
    engine::Animator* avatarAnimator = nullptr;
    bool star1Achieved = false;
    bool star2Achieved = false;
    bool star3Achieved = false;

    void Fill(int score1, int score2, int score3);
    void UpdateProgressBar(int score);

    // The bar with its fill, stars and avatars under `parent`, `width` units wide.
    static ProgressBar& Create(engine::GameObject& parent, float width);

protected:
    void Start() override;

private:
    void PlaceStars();
};

}  // namespace Gemwick::Game::UI
