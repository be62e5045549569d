/*
 * Builds the economy around a booted framework and records what the game tells while a test runs.
 * Launch must come first, since the accessors reach into the world it creates; it subscribes to
 * the hub, boots, installs the economy and opens a plain scene. OpenLevel can then put a level's
 * scene in its place, so that scene() and top() follow the level. Stored reads the saved text
 * instead of the live record, which lets a test tell a change in memory from a saved one.
 */
#include "tests/flow/EconomyFixture.h"

#include <algorithm>

#include "board/BoardSetup.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/level/GameScene.h"
#include "flow/economy/EconomySetup.h"
#include "services/GameEvents.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Testing {

using Tandry::GameEvents;

EconomyTest::EconomyTest() = default;

// Ends the world while the lists its callbacks write to still exist. Left to the member order, the
// subscriptions would go before the launch.
EconomyTest::~EconomyTest() { launch_.reset(); }

void EconomyTest::Launch(engine::Settings* settingsStore, const std::function<void(Tandry::PlayerData&)>& beforeEconomy) {
    // Kept for Stored, which reads from the same settings by default, even after Quit.
    store_ = settingsStore != nullptr ? settingsStore : &settings;
    launch_ = std::make_unique<FrameworkLaunch>(*store_, clock, config, 1, plugins);
    // Subscribed before the boot, so events sent during the boot are recorded too.
    Listen(launch_->hub());
    ASSERT_TRUE(launch_->RunBoot());
    engine::World& w = world().world();
    // The boot may already have made one; a second would not be wanted.
    if (world().Find<Core::SoundManager>() == nullptr) w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
    w.audio().onPlay = [this](std::string_view clip) { heard.emplace_back(clip); };
    auto& manager = w.CreateObject("PuzzleMatchManager").AddComponent<Game::Common::PuzzleMatchManager>();
    // The last chance to change the record before the systems installed on the next line work with
    // it.
    if (beforeEconomy) beforeEconomy(player());
    Game::Common::InstallEconomy(manager, nullptr, store_);
    // Possible only now, because the store is a component on the manager's object that comes with
    // the economy.
    store().delaySeconds = 0.5f;

    w.screen() = {1080, 1920};
    engine::GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    scene_ = &w.CreateObject("Scene").AddComponent<Core::BaseScene>();
    scene_->canvas = &canvas;
    Game::Common::RegisterEconomyPopups(*scene_);
    // The lives system starts with the next frame and looks at the stored moment.
    world().StepFrames(1);
}

// Counts exact matches of the whole clip name and gives 0 for a clip that never played.
long EconomyTest::Heard(const std::string& clip) const { return std::count(heard.begin(), heard.end(), clip); }

void EconomyTest::Listen(GameEvents& hub) {
    // Drops the handles of an earlier launch. The recorded lists are not emptied, so their counts
    // run on over a relaunch within one test.
    subscriptions_.clear();
    subscriptions_.push_back(hub.cb_CoinsReceived.Subscribe([this](const Tandry::EventData_Coins& e) { received.push_back(e); }));
    subscriptions_.push_back(hub.cb_CoinsSpent.Subscribe([this](const Tandry::EventData_Coins& e) { spent.push_back(e); }));
    subscriptions_.push_back(hub.cb_PurchasableClick.Subscribe([this](const Tandry::Event_IAP& e) { purchaseClicks.push_back(e); }));
    subscriptions_.push_back(hub.cb_IAPComplete.Subscribe([this](const Tandry::Event_IAP& e) { completed.push_back(e); }));
    subscriptions_.push_back(hub.cb_IAPFailed.Subscribe([this](const Tandry::Event_IAP& e) { failed.push_back(e); }));
    subscriptions_.push_back(hub.cb_CoinStoreOpen.Subscribe(
        [this](const Tandry::EventData_Level& level, const std::string& tag) {
            // Tag and level go into two lists in step, so equal indexes describe the same opening.
            storeOpenTags.push_back(tag);
            storeOpenRecords.push_back(level);
        }));
    subscriptions_.push_back(hub.cb_InLevelBoosterClick.Subscribe(
        [this](const Tandry::EventData_BoosterButtons& e) { boosterClicks.push_back(e); }));
}

void EconomyTest::Quit() {
    launch_.reset();
    // The scene went with the world; with null here top() answers null instead of following a dead
    // pointer.
    scene_ = nullptr;
}

Game::Scenes::GameScene& EconomyTest::OpenLevel(int limit, bool awardMovesLeft) {
    engine::World& w = world().world();
    w.resources().Add("Levels/1", LevelFromRows({"RRGRB", "GBYBG", "YGBYR", "BYRGY"},
                                                 "\"limit\": " + std::to_string(limit) + ", \"awardSpecialCandies\": " +
                                                     (awardMovesLeft ? "true" : "false")));
    // Seeded before the board is made, so each run draws the same random numbers.
    w.random().Seed(7);
    // Must match the "Levels/1" added above, or the level just written is not the one selected.
    manager().lastSelectedLevel = 1;
    Game::Common::BoardObjects objects = Game::Common::CreateBoardObjects(w, false);
    objects.board->links.player = &world().world().Get<Game::Common::PlayerProgress>();
    auto& level = Game::Scenes::GameScene::Create(w, objects, Game::Common::EconomyOf(manager()));
    level.LoadLevel();
    scene_ = level.baseScene;
    // The goals popup closes itself and play begins.
    EXPECT_TRUE(world().RunUntil([&level] { return level.gameStarted; }, 10));
    return level;
}

Game::Common::DesktopStore& EconomyTest::store() {
    return *manager().gameObject().GetComponent<Game::Common::DesktopStore>();
}

Core::Popup* EconomyTest::top() const { return scene_ != nullptr ? scene_->currentPopup() : nullptr; }

void EconomyTest::TapOnScreen(const engine::GameObject& widget) {
    // Climbs from the widget to the nearest canvas, or to the root when there is none, which the
    // assertion then reports.
    const engine::GameObject* root = &widget;
    while (root->transform().parent() != nullptr && root->GetComponent<engine::ui::Canvas>() == nullptr) root = root->transform().parent();
    const auto* canvas = root->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr) << widget.name() << " is on no canvas";
    // Turns canvas units into screen pixels: a centre at (540, 960) with a scale of 0.5 is pressed
    // at (270, 480).
    const engine::Vec2 at = widget.GetComponent<engine::ui::RectTransform>()->rect().center * canvas->scaleFactor();
    world().world().input().PushPointerDown(at);
    // A frame between down and up lets the press be seen before its release.
    world().StepFrames(1);
    world().world().input().PushPointerUp(at);
    world().StepFrames(1);
    world().Step(0.15f);
}

std::unique_ptr<Tandry::PlayerData> EconomyTest::Stored(engine::Settings* store) const {
    const engine::Settings& from = store != nullptr ? *store : *store_;
    // Without a saved record the result is null, so a test must expect one to exist before it
    // reads a field.
    const auto text = from.GetString(Tandry::TandryManager::kPlayerDataKey);
    return text ? Tandry::PlayerData::FromJson(*text) : nullptr;
}

std::string EconomyTest::MomentIn(std::int64_t seconds) const {
    return Tandry::ToBinaryText(clock.LocalNow().AddSeconds(seconds), clock.UtcOffsetSeconds());
}

}  // namespace Gemwick::Testing
