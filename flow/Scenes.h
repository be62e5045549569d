#pragma once

#include "board/BoardScene.h"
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
    // The level tutorials show (the game turns them on unless told otherwise).
    bool tutorials = false;
    // False for a level from outside the shipped ones: its results reach no record of the player.
    bool recordsProgress = true;
};

// Registers "SplashScreen" (the logo, then the home scene), "HomeScene" (the title screen),
// "GameScene" (the level last selected, from its goals popup on) and "LevelScene" (the level
// map).
void RegisterScenes(engine::World& world, SceneSetup setup);

}  // namespace Gemwick::Game::Scenes
