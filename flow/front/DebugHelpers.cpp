/*
 * Two debug aids for reaching a level quickly. One hooks its button when it starts and, on a
 * click, turns a level's resource name into a number, leaves that number with the puzzle manager
 * and loads the game scene. The other runs a routine that waits, then writes the next level into
 * the player record and switches itself off.
 */
#include "flow/front/DebugHelpers.h"

#include <charconv>
#include <string_view>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "services/Environment.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

void GoToLevel::Start() {
    for (const auto& object : world().objects()) {
        if (auto* found = object->GetComponent<Core::BaseScene>(); found != nullptr && !object->destroyed()) {
            scene = engine::Ref<Core::BaseScene>(found);
            break;
        }
    }
    button = gameObject().GetComponent<Core::AnimatedButton>();
    if (button != nullptr) {
        engine::Ref<GoToLevel> self(this);
        button->onClick.push_back([self] {
            if (GoToLevel* go = self.get()) go->OnClick();
        });
    }
}

void GoToLevel::OnClick() {
    Tandry::Utils::Logger::Log("Debug level clicked!!!");
    constexpr std::string_view prefix = "Levels/";
    if (levelJson.empty() || !levelJson.starts_with(prefix)) return;
    const std::string_view digits = std::string_view(levelJson).substr(prefix.size());
    int level = 0;
    // The whole remainder has to be a number of at least 1: "Levels/7" gives 7, while "Levels/",
    // "Levels/7b", "Levels/0" and a number too large for an int all return without loading
    // anything.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    if (error != std::errc() || end != digits.data() + digits.size() || level < 1) return;
    if (auto* manager = world().Find<Common::PuzzleMatchManager>()) manager->lastSelectedLevel = level;
    if (world().scenes().Has("GameScene")) world().scenes().LoadScene("GameScene");
}

void SetLevelReached::Start() { StartRoutine(Apply()); }

engine::Routine SetLevelReached::Apply() {
    co_await engine::WaitSeconds{kDelaySeconds};
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    if (Tandry::Environment::IsDevelopmentEnv && levelReached > 0 && player != nullptr) {
        player->nextLevel = levelReached;
    }
    // Reached whether or not the level was written, so the component is disabled in either case.
    SetEnabled(false);
}

}  // namespace Gemwick::Game::Popups
