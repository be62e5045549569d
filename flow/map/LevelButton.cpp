/*
 * Builds and runs the map's level buttons and the avatar that floats on the map. Create makes
 * every child of a button once; StartLevel then gives it a level number and sets which children
 * show, from the player's record and the economy configuration. The click handlers act through
 * `scene` and do nothing until it is set. Opening a chest or using a wheel is written into the
 * player's record and saved, and the next StartLevel reads it back. The avatar keeps its own phase
 * and moves about `rest`.
 */
#include "flow/map/LevelButton.h"

#include <cmath>

#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/EconomyRules.h"
#include "flow/map/LevelScene.h"
#include "flow/map/StartGamePopup.h"
#include "services/MapButtonExtra.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {

namespace {

// A borrowed pointer that can be null, so callers test it before use.
Tandry::PlayerData* Player(engine::World& world) { return Tandry::TandryManager::playerData(world).get(); }

// The current level: the next level, or 1 for a new player.
int CurrentLevel(engine::World& world) {
    const Tandry::PlayerData* player = Player(world);
    // The `||` binds tighter than the `?:`, so either a missing record or a zero gives 1.
    return player == nullptr || player->nextLevel == 0 ? 1 : player->nextLevel;
}

engine::GameObject& Widget(engine::GameObject& parent, const char* name, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, position, size);
    return object;
}

// Pictures are decoration and take no taps. The glow is 300 wide and the lower star overlaps the
// button, so they could otherwise catch taps meant for it.
engine::ui::Image& Picture(engine::GameObject& parent, const char* name, std::string sprite, engine::Vec2 position,
                           engine::Vec2 size) {
    auto& image = Widget(parent, name, position, size).AddComponent<engine::ui::Image>(std::move(sprite));
    image.raycastTarget = false;
    return image;
}

}  // namespace

// The click handlers keep a reference to the component, so it must live as long as the buttons
// below it. The chest and wheel start hidden, and the button carries the locked sprite until
// StartLevel chooses another.
LevelButton& LevelButton::Create(engine::GameObject& parent) {
    engine::GameObject& root = Widget(parent, "LevelButton", {}, {150, 150});
    auto& level = root.AddComponent<LevelButton>();
    level.shineAnimation = &Picture(root, "Shine", "mapGlow", {0, 0}, {300, 300}).gameObject();
    engine::GameObject& button = Widget(root, "Button", {}, {150, 150});
    level.button = &button;
    level.buttonImage = &button.AddComponent<engine::ui::Image>(level.lockedButtonSprite);
    button.AddComponent<engine::ui::Button>().onClick.push_back([&level] { level.OnButtonClick(); });
    // Both numbers stand in the same place, so at most one may show: the pink one on a passed
    // level, the blue one on the current level. A locked level shows neither.
    const auto number = [&button](const char* name, engine::Color color) -> engine::ui::Text& {
        engine::GameObject& text = engine::ui::CreateWidget(button, name);
        text.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 4}, {120, 80});
        return text.AddComponent<engine::ui::Text>("", 60, color);
    };
    level.numLevelTextBlue = &number("NumLevelTextBlue", engine::Color{1, 1, 1, 1});
    level.numLevelTextPink = &number("NumLevelTextPink", engine::Color{1, 0.96f, 0.98f, 1});
    const engine::Vec2 starAt[3] = {{-58, -72}, {0, -88}, {58, -72}};
    for (std::size_t i = 0; i < 3; ++i) {
        const char* names[3] = {"Star1", "Star2", "Star3"};
        level.stars[i] = &Picture(root, names[i], level.yellowStarSprite, starAt[i], {58, 58});
    }
    engine::GameObject& chest = Widget(root, "TreasureChest", {0, 10}, {72, 72});
    chest.AddComponent<engine::ui::Image>("mapChest");
    chest.AddComponent<engine::ui::Button>().onClick.push_back([&level] { level.OnChestClick(); });
    chest.SetActive(false);
    level.treasureChest = &chest;
    engine::GameObject& wheel = Widget(root, "WheelSpin", {}, {150, 150});
    wheel.AddComponent<engine::ui::Image>("mapWheel");
    wheel.AddComponent<engine::ui::Button>().onClick.push_back([&level] { level.OnWheelClick(); });
    wheel.SetActive(false);
    level.wheelSpin = &wheel;
    return level;
}

// With a next level of 7, level 7 is open and level 8 is locked.
bool LevelButton::locked() const { return numLevel > CurrentLevel(world()); }

// Does not hide the pink number; it relies on StartLevel having done so. OnChestClick also calls
// this, to turn an opened chest into the current level's button.
void LevelButton::ShowAsCurrent() {
    buttonImage->sprite = currentButtonSprite;
    for (engine::ui::Image* star : stars) star->gameObject().SetActive(false);
    shineAnimation->SetActive(true);
    numLevelTextBlue->gameObject().SetActive(true);
}

// Can be called again with another level: it first puts the number, chest, wheel and scales back
// to a plain state, and only then picks what this level shows. Without that reset, parts of the
// level shown before would stay visible.
void LevelButton::StartLevel(int levelId) {
    numLevel = levelId;
    const int n = CurrentLevel(world());
    Tandry::PlayerData* player = Player(world());
    const Common::GameConfiguration& config = Economy::ConfigOf(scene != nullptr ? scene->economy : Economy::Economy{});
    shineAnimation->SetActive(false);
    numLevelTextBlue->gameObject().SetActive(false);
    numLevelTextPink->gameObject().SetActive(false);
    numLevelTextBlue->text = std::to_string(levelId);
    numLevelTextPink->text = std::to_string(levelId);
    button->SetActive(true);
    treasureChest->SetActive(false);
    // The chest and wheel may have been mirrored by an earlier call, so their scales are reset
    // too.
    treasureChest->transform().SetLocalScale({1, 1, 1});
    wheelSpin->SetActive(false);
    wheelSpin->transform().SetLocalScale({1, 1, 1});
    wheelRotationY = 0;
    button->transform().SetLocalScale({1, 1, 1});

    if (levelId < n) {
        buttonImage->sprite = playedButtonSprite;
        numLevelTextPink->gameObject().SetActive(true);
        // A passed level whose stars were never stored shows all three.
        const int stored = player != nullptr ? player->GetStarsAmount(levelId) : 0;
        // A stored 2 lights the first two stars and greys the third; 0, 3 or any other value
        // lights all three.
        const int lit = stored == 1 || stored == 2 ? stored : 3;
        for (int i = 0; i < 3; ++i) {
            engine::ui::Image* star = stars[static_cast<std::size_t>(i)];
            star->gameObject().SetActive(true);
            star->sprite = i < lit ? yellowStarSprite : greyStarSprite;
        }
    } else {
        // Passed levels do not get here, so remembering just the last opened chest is enough to
        // keep it from showing again on the current level. A chest can also show on a level still
        // ahead, where OnChestClick refuses it. Without a player record the chest counts as
        // unopened.
        const bool chest = Economy::HasTreasureChest(config, levelId) &&
                           (player == nullptr || levelId != player->lastLevelChestOpened);
        if (chest) {
            // The chest stands in for the button, so the button and its stars are hidden.
            button->SetActive(false);
            for (engine::ui::Image* star : stars) star->gameObject().SetActive(false);
            treasureChest->SetActive(true);
            treasureChest->transform().SetLocalScale({changeChestScale ? -kChestScale : kChestScale, kChestScale, 1});
        } else if (levelId == n) {
            ShowAsCurrent();
        } else {
            buttonImage->sprite = lockedButtonSprite;
            for (engine::ui::Image* star : stars) star->gameObject().SetActive(false);
        }
    }

    // Decided apart from the button's state, so a passed, current or locked level can carry a
    // wheel.
    if (Economy::HasSpinWheel(config, levelId)) {
        const bool used = player != nullptr &&
                          player->GetFromlevelNumWithSpecialFeature(levelId) == SpecialButton::SpinWheel;
        // A `sidePos` of zero means the wheel has no place, so it must be set before this call for
        // a wheel to show. A used wheel clears it as well.
        if (sidePos == engine::Vec2{} || used) {
            wheelSpin->SetActive(false);
            sidePos = {};
        } else {
            wheelSpin->SetActive(true);
            wheelSpin->GetComponent<engine::ui::RectTransform>()->anchoredPosition = sidePos;
            // Turned half about the vertical axis, the wheel reads mirrored.
            wheelRotationY = changeWheelScale ? 180.0f : 0.0f;
            wheelSpin->transform().SetLocalScale({changeWheelScale ? -1.0f : 1.0f, 1, 1});
        }
    }
}

// The checks run in order: a player without a life is offered lives before the level's file is
// looked for, and the start popup opens only when both pass.
void LevelButton::OnButtonClick() {
    if (scene == nullptr || !scene->TapAllowed() || locked()) return;
    Core::SoundManager::Play(world(), "Button");
    if (!Economy::HasLifeToPlay(scene->economy)) {
        scene->baseScene->OpenPopup<Core::Popup>("Popups/BuyLivesPopup");
        return;
    }
    // No text at the level's path means there is no such level, and the alert below says so.
    if (world().resources().LoadText(Tandry::PlayerData::GetLevelPath(numLevel)).has_value()) {
        scene->OpenStartPopup(numLevel);
        return;
    }
    scene->baseScene->OpenPopup<Popups::AlertPopup>("Popups/AlertPopup",
                                                    [](Popups::AlertPopup& alert) { alert.SetText("This level does not exist."); });
}

// Opens only when this is exactly the player's next level. The button is switched to its current
// look here because StartLevel does not run again on the tap.
void LevelButton::OnChestClick() {
    Tandry::PlayerData* player = Player(world());
    if (scene == nullptr || !scene->TapAllowed() || player == nullptr || numLevel != player->nextLevel) return;
    treasureChest->SetActive(false);
    button->SetActive(true);
    button->transform().SetLocalScale({1, 1, 1});
    ShowAsCurrent();
    scene->baseScene->OpenPopup<Core::Popup>("Popups/TreasureChestPopup");
    // Recorded before the save, so that after a reload StartLevel finds this chest opened and
    // shows the button.
    player->lastLevelChestOpened = numLevel;
    Tandry::TandryManager::SavePlayerRecord(world());
}

// Unlike the chest, the wheel also works on levels already passed: with a next level of 7, wheels
// on levels 1 to 7 answer and one on level 8 does not.
void LevelButton::OnWheelClick() {
    Tandry::PlayerData* player = Player(world());
    if (scene == nullptr || !scene->TapAllowed() || player == nullptr || player->nextLevel < numLevel) return;
    // StartLevel reads this entry to keep a used wheel hidden. It has to be made before the save
    // at the end.
    player->AddToLevelNumWithSpecialFeature(numLevel, SpecialButton::SpinWheel);
    wheelSpin->transform().SetLocalScale({1, 1, 1});
    wheelSpin->SetActive(false);
    button->SetActive(true);
    // The wheel's own record is the level's entry: the chest's field is the chest's alone.
    scene->OnSpinWheelButtonPressed();
    Tandry::TandryManager::SavePlayerRecord(world());
}

LevelAvatar& LevelAvatar::Create(engine::GameObject& parent) {
    engine::GameObject& root = Widget(parent, "LevelAvatar", {}, {150, 150});
    auto& avatar = root.AddComponent<LevelAvatar>();
    avatar.avatarImage = &root.AddComponent<engine::ui::Image>(avatar.girlAvatarSprite);
    // The avatar takes no taps, so it does not block a level button it stands over.
    avatar.avatarImage->raycastTarget = false;
    return avatar;
}

void LevelAvatar::Awake() { WantUpdate(); }

// Any choice other than 0 shows the boy; 0 or a missing record shows the girl.
void LevelAvatar::ShowChosenAvatar() {
    const Tandry::PlayerData* player = Player(world());
    avatarImage->sprite = player != nullptr && player->avatarSelected != 0 ? boyAvatarSprite : girlAvatarSprite;
}

namespace {
constexpr float kBob = 2 * 3.14159265f;  // the phase of one bob
}  // namespace

// The phase grows without wrapping, so it also counts the bobs done since the last touch.
bool LevelAvatar::bobbing() const { return floating && phase < kBobsBeforeRest * kBob; }

void LevelAvatar::Update() {
    if (!floating) return;
    // A touch starts the bobs again; they end on a whole bob, back where they began.
    if (world().input().GetMouseButtonDown(0)) phase = std::fmod(phase, kBob);
    // Tested after the touch, since a resting avatar would otherwise return here and never start
    // again. The fmod drops whole bobs only, so 2.25 bobs become 0.25 and the avatar does not
    // jump.
    if (!bobbing()) return;
    const float dt = world().time().deltaTime();
    if (auto* box = gameObject().GetComponent<engine::ui::RectTransform>()) {
        // Set from where it stands, so that uneven frames never carry it away.
        box->anchoredPosition = rest + engine::Vec2{0, std::sin(phase + dt) * kFloatHeight};
    }
    // The phase moves 2 radians a second, so a bob takes about 3.14 s. The position above uses
    // `phase + dt`, the middle of this frame's step.
    phase += 2 * dt;
}

}  // namespace Gemwick::Game::UI
