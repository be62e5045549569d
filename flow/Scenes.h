#pragma once

#include <map>
#include <string>

#include "board/BoardScene.h"
#include "core/BaseScene.h"
#include "flow/economy/Economy.h"

namespace engine {
class World;
}

namespace Gemwick::Game::Scenes {

// What the game's scenes are built with.
struct SceneSetup {
    bool tapBoosters = false;
    // The record the board counts attempts in.
    Common::IPlayerProgress* player = nullptr;
    Economy::Economy economy;
};

// Further popups of the home scene by resource name (the test popup of test users).
using PopupTemplates = std::map<std::string, Core::BaseScene::PopupTemplate, std::less<>>;

// Registers "SplashScreen" (the logo, then the home scene), "HomeScene" (the title screen),
// "GameScene" (the level last selected, from its goals popup on) and "LevelScene" (the map).
void RegisterScenes(engine::World& world, SceneSetup setup, PopupTemplates homePopups = {});

}  // namespace Gemwick::Game::Scenes
