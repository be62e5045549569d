#pragma once

#include <string>
#include <vector>

#include "flow/Scenes.h"
#include "flow/economy/PlayerProgress.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {

// The game's own scenes over a booted framework and its economy: the splash, the home scene,
// the level and the map, as the window opens them.
class FrontTest : public EconomyTest {
protected:
    FrontTest();
    ~FrontTest() override;

    // Boots on `store` and registers the scenes, for a player of that variant of the specials.
    void LaunchScenes(engine::Settings* store = nullptr, bool tapBoosters = false);
    // Opens the splash and runs until the home scene is on.
    void ToHome();
    // The first live component of that kind, or null.
    template <class T>
    T* Find() {
        for (const auto& object : world().world().objects()) {
            if (object->destroyed()) continue;
            if (auto* found = object->template GetComponent<T>()) return found;
        }
        return nullptr;
    }
    // Whether a shown button of that widget name is on a canvas.
    bool Shown(const std::string& name);
    // Taps the topmost shown button of that name on any canvas and lets its action run.
    void Tap(const std::string& name);
    const std::string& sceneName() { return world().world().scenes().activeScene(); }
    // Launches to the title screen, with the legal addresses set when `addressed`, and taps the
    // terms' link and then the policy's: the game's own pages open, or with addresses the
    // addresses do.
    void ExpectLegalPages(const std::vector<std::string>& links, bool addressed);

    // The board's view of the launch's player record.
    Game::Common::PlayerProgress& progress() { return world().world().Get<Game::Common::PlayerProgress>(); }
};

}  // namespace Gemwick::Testing
