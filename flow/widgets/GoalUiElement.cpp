/*
 * Shows one level goal as an icon with the amount still to collect, and marks it as reached or
 * missed. Fill binds a goal and its target, then UpdateGoal compares the game state with what was
 * last shown and changes the widgets only on a difference. Chocolate goals take a path of their
 * own throughout, since they show "All" instead of a number and are done on a flag in the state.
 */
#include "flow/widgets/GoalUiElement.h"

#include "engine/World.h"
#include "records/GameState.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Enum.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace Gemwick::Game::UI {

using namespace Common;

namespace {

// Accepts a null object or one without an Animator, so callers can pass optional widgets directly.
void Trigger(engine::GameObject* object, const char* trigger) {
    if (object == nullptr) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

// The sprite name is "Game/" plus the enumerator's name, so renaming an enumerator also changes
// the picture asked for. Only candies get a suffix, "Candy". A goal of another kind gives an empty
// string, which Fill takes as nothing to show.
std::string GoalUiElement::IconFor(const Goal& goal) {
    const std::string game = "Game/";
    if (const auto* g = As<CollectCandyGoal>(&goal)) {
        return game + std::string(engine::EnumToName(g->candyType)) + "Candy";
    }
    if (const auto* g = As<CollectElementGoal>(&goal)) {
        return game + std::string(engine::EnumToName(g->elementType));
    }
    if (const auto* g = As<CollectSpecialBlockGoal>(&goal)) {
        return game + std::string(engine::EnumToName(g->specialBlockType));
    }
    if (const auto* g = As<CollectCollectableGoal>(&goal)) {
        return game + std::string(engine::EnumToName(g->collectableType));
    }
    if (As<DestroyAllChocolateGoal>(&goal) != nullptr) {
        return game + "Chocolate";
    }
    return {};
}

GoalUiElement& GoalUiElement::Create(engine::GameObject& parent) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "GoalUiElement");
    root.GetComponent<engine::ui::RectTransform>()->sizeDelta = {160, 160};
    auto& element = root.AddComponent<GoalUiElement>();

    engine::GameObject& icon = engine::ui::CreateWidget(root, "Image");
    icon.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 20}, {110, 110});
    element.image = &icon.AddComponent<engine::ui::Image>();
    element.image->raycastTarget = false;
    icon.AddComponent<engine::Animator>();

    engine::GameObject& amount = engine::ui::CreateWidget(root, "AmountText");
    amount.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 20}, {160, 50});
    element.amountText = &amount.AddComponent<engine::ui::Text>("", 44);
    amount.AddComponent<engine::Animator>();

    engine::GameObject& tick = engine::ui::CreateWidget(root, "TickImage");
    tick.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 25}, {56, 56});
    tick.AddComponent<engine::ui::Image>("tick").raycastTarget = false;
    tick.AddComponent<engine::Animator>();
    element.tickImage = &tick;

    engine::GameObject& cross = engine::ui::CreateWidget(root, "CrossImage");
    cross.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 25}, {56, 56});
    cross.AddComponent<engine::ui::Image>("cross").raycastTarget = false;
    cross.SetActive(false);
    element.crossImage = &cross;

    tick.SetActive(false);
    return element;
}

void GoalUiElement::Awake() {
    if (tickImage != nullptr) tickImage->SetActive(false);
}

void GoalUiElement::Fill(std::shared_ptr<Goal> goal) {
    currentGoal = std::move(goal);
    // currentGoal is replaced even when no icon is found; the picture, text and target then keep
    // their earlier values.
    const std::string icon = currentGoal ? IconFor(*currentGoal) : std::string();
    if (icon.empty()) {
        return;
    }
    if (image != nullptr) image->sprite = icon;
    if (As<DestroyAllChocolateGoal>(currentGoal.get()) != nullptr) {
        if (amountText != nullptr) amountText->text = "All";
        // Returns before targetAmount is set, as UpdateGoal doesn't read it for this goal.
        return;
    }
    targetAmount = GoalTargetAmount(*currentGoal);
    if (amountText != nullptr) amountText->text = std::to_string(targetAmount);
}

void GoalUiElement::ShowTick() {
    isCompleted_ = true;
    if (tickImage != nullptr) tickImage->SetActive(true);
    Core::SoundManager::Play(world(), "ReachedGoal");
}

void GoalUiElement::UpdateGoal(const GameState& state) {
    if (currentGoal == nullptr) {
        return;
    }
    if (auto* chocolate = As<DestroyAllChocolateGoal>(currentGoal.get())) {
        // The completed flag lives on the goal, which is held by shared_ptr, so other holders see
        // it too. It also makes the tick and sound happen once, however often the state is passed
        // in.
        if (!chocolate->completed && state.destroyedAllChocolates) {
            chocolate->completed = true;
            SetCompletedTick(true);
            // SetCompletedTick is silent, unlike ShowTick, so the sound is played here.
            Core::SoundManager::Play(world(), "ReachedGoal");
        }
        return;
    }
    // Equal amounts mean the goal is already met, so later collecting changes nothing.
    if (currentAmount == targetAmount) {
        return;
    }
    const int counted = GoalCountedAmount(*currentGoal, state);
    // Without a change the text and its animation are left alone, which allows frequent calls.
    if (counted == currentAmount) {
        return;
    }
    currentAmount = counted;
    // Collecting can overshoot. With a target of 10, a count of 8 shows "2"; a jump to 12 is then
    // cut to 10, so the text reads "0" and not "-2", and the check above stops further updates.
    if (counted >= targetAmount) {
        currentAmount = targetAmount;
        ShowTick();
    }
    if (amountText != nullptr) {
        amountText->text = std::to_string(targetAmount - currentAmount);
        // The text may be hidden, as SetCompletedTick does; it is then updated without being
        // animated.
        if (amountText->gameObject().activeInHierarchy()) Trigger(&amountText->gameObject(), "GoalAchieved");
    }
}

// Gives the final verdict: true shows the tick, false the cross. The amount is hidden in both
// cases because the marks sit in nearly the same place, at the bottom of the element.
void GoalUiElement::SetCompletedTick(bool completed) {
    isCompleted_ = completed;
    if (amountText != nullptr) amountText->gameObject().SetActive(false);
    if (completed) {
        if (tickImage != nullptr) tickImage->SetActive(true);
        if (image != nullptr) Trigger(&image->gameObject(), "GoalAchieved");
        Trigger(tickImage, "GoalAchieved");
    } else if (crossImage != nullptr) {
        crossImage->SetActive(true);
    }
}

}  // namespace Gemwick::Game::UI
