/*
 * Shows the level score as a filling bar with three star markers and the player's avatar beside
 * it. Create builds the widget tree and wires the pointers, Start picks which avatar is seen, Fill
 * sets the three thresholds and darkens the stars, and UpdateProgressBar then takes each new
 * score. Fill has to come before the first score: the thresholds start at 0, which any score from
 * 0 up already reaches. The achieved flags make each star light once between two calls of Fill.
 */
#include "flow/widgets/ProgressBar.h"

#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {

namespace {

ProgressStar& MakeStar(engine::GameObject& parent, const char* name) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    // Anchored to the middle of the bar's left edge, so that the x PlaceStars writes later is a
    // distance from that edge.
    object.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.5f}, {0, 0}, {70, 70});
    auto& image = object.AddComponent<engine::ui::Image>();
    image.raycastTarget = false;
    auto& star = object.AddComponent<ProgressStar>();
    star.image = &image;
    star.animator = &object.AddComponent<engine::Animator>();
    // The image is wired only after AddComponent has returned, so an Awake run inside that call
    // would find it null; the dark sprite is therefore set here as well.
    image.sprite = star.offSprite;
    return star;
}

// The fraction of the bar that `score` reaches, in whole percent of the third threshold.
float Percent(int score, int top) { return top > 0 ? static_cast<float>(score * 100 / top) / 100.0f : 0.0f; }

}  // namespace

void ProgressStar::Awake() {
    if (image != nullptr) image->sprite = offSprite;
}

// Plays the pop each time it is called; keeping it to once per star is left to the flags in
// UpdateProgressBar.
void ProgressStar::Activate() {
    if (image != nullptr) image->sprite = onSprite;
    if (animator != nullptr) animator->SetTrigger("Pop");
}

ProgressBar& ProgressBar::Create(engine::GameObject& parent, float width) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "ProgressBar");
    root.GetComponent<engine::ui::RectTransform>()->sizeDelta = {width, 36};
    root.AddComponent<engine::ui::Image>("progressBarBack").raycastTarget = false;
    auto& bar = root.AddComponent<ProgressBar>();

    engine::GameObject& fill = engine::ui::CreateWidget(root, "Fill");
    fill.GetComponent<engine::ui::RectTransform>()->Stretch();
    bar.progressBarImage = &fill.AddComponent<engine::ui::Image>("progressBarFill");
    bar.progressBarImage->raycastTarget = false;
    bar.progressBarImage->fillAmount = 0;

    bar.star1Image = &MakeStar(root, "Star1");
    bar.star2Image = &MakeStar(root, "Star2");
    bar.star3Image = &MakeStar(root, "Star3");

    // Both avatars are built on the same spot, left of the bar, and Start hides one of them.
    for (const char* name : {"GirlAvatar", "BoyAvatar"}) {
        engine::GameObject& avatar = engine::ui::CreateWidget(root, name);
        avatar.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.5f}, {-70, 0}, {90, 90});
        // Comparing through std::string compares the characters; two const char* would compare
        // addresses.
        avatar.AddComponent<engine::ui::Image>(name == std::string("GirlAvatar") ? "girlAvatar" : "boyAvatar")
            .raycastTarget = false;
        engine::Animator& animator = avatar.AddComponent<engine::Animator>();
        if (name == std::string("GirlAvatar")) {
            bar.girlAvatar = &avatar;
            bar.girlAnimator = &animator;
        } else {
            bar.boyAvatar = &avatar;
            bar.boyAnimator = &animator;
        }
    }
    return bar;
}

// Without player data the girl is shown. Until this has run avatarAnimator is null, and a star
// reached by then lights without the avatar's "Happy".
void ProgressBar::Start() {
    // The avatar the player chose in the settings: 0 the girl, otherwise the boy.
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const bool boyChosen = player != nullptr && player->avatarSelected != 0;
    if (girlAvatar != nullptr) girlAvatar->SetActive(!boyChosen);
    if (boyAvatar != nullptr) boyAvatar->SetActive(boyChosen);
    avatarAnimator = boyChosen ? boyAnimator : girlAnimator;
}

void ProgressBar::Fill(int score1, int score2, int score3) {
    if (progressBarImage != nullptr) progressBarImage->fillAmount = 0;
    star1 = score1;
    star2 = score2;
    star3 = score3;
    // With thresholds above 0 a score of 0 lights nothing, so this call just empties the bar and
    // moves the stars to their new places.
    UpdateProgressBar(0);
    star1Achieved = false;
    star2Achieved = false;
    star3Achieved = false;
    for (ProgressStar* star : {star1Image, star2Image, star3Image}) {
        if (star != nullptr && star->image != nullptr) star->image->sprite = star->offSprite;
    }
}

void ProgressBar::UpdateProgressBar(int score) {
    // Percent divides whole numbers and drops the remainder: 1234 of 5000 gives 24, a fill of
    // 0.24. A third threshold of 0 gives 0 instead of a division by zero.
    if (progressBarImage != nullptr) progressBarImage->fillAmount = Percent(score, star3);
    const struct {
        // The flag is held by reference, so that setting it in the loop changes the bar's own
        // member.
        int threshold;
        bool& achieved;
        ProgressStar* image;
    } stars[] = {{star1, star1Achieved, star1Image}, {star2, star2Achieved, star2Image}, {star3, star3Achieved, star3Image}};
    for (const auto& star : stars) {
        // One jump can light several stars: with thresholds 1000, 2000 and 3000, going from 900 to
        // 2500 lights the first two, each with its own sound. A lit star stays lit if the score
        // falls.
        if (score < star.threshold || star.achieved) {
            continue;
        }
        star.achieved = true;
        if (star.image != nullptr) star.image->Activate();
        if (avatarAnimator != nullptr) avatarAnimator->SetTrigger("Happy");
        Core::SoundManager::Play(world(), "StarProgressBar");
    }
    PlaceStars();
}

void ProgressBar::PlaceStars() {
    auto* own = gameObject().GetComponent<engine::ui::RectTransform>();
    if (own == nullptr) {
        return;
    }
    const float width = own->sizeDelta.x;
    // The first two stars use the same rounding as the fill, so the fill's end meets a star just
    // as its threshold is reached. On a bar 600 wide, thresholds 1000, 2500 and 4000 give x = 150,
    // 372 (62 percent) and 600.
    const std::pair<ProgressStar*, float> places[] = {
        {star1Image, width * Percent(star1, star3)}, {star2Image, width * Percent(star2, star3)}, {star3Image, width}};
    for (const auto& [star, x] : places) {
        if (star == nullptr) continue;
        if (auto* box = star->gameObject().GetComponent<engine::ui::RectTransform>()) box->anchoredPosition = {x, 0};
    }
}

}  // namespace Gemwick::Game::UI
