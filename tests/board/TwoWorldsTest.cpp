/*
 * Runs two complete boards in turn on one thread and checks that neither affects the other. The
 * test first compares the services found in each world, then toggles sound in one, then plays a
 * move in each. Around each move it records the idle board's sounds and progress, steps that board
 * a little, and expects the same values afterwards. Counters fed by each world's event hub supply
 * the progress figures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/World.h"
#include "records/GameConfiguration.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Testing {
namespace {

// What one world's hub told: the level starts and the goal progress.
struct Heard {
    int started = 0;
    int progress = 0;
    std::vector<Tandry::Subscription> tokens;

    // The callbacks capture this object's address, so it must not be moved or copied once it
    // listens, and must outlive the events it counts.
    void Listen(engine::World& world) {
        Tandry::GameEvents& hub = world.Get<Tandry::GameEvents>();
        tokens.push_back(hub.cb_LevelStarted.Subscribe([this](const Tandry::EventData_Level&) { ++started; }));
        tokens.push_back(hub.cb_LevelProgress.Subscribe([this](float) { ++progress; }));
    }
};

// Two worlds on one thread, each with its own level, stepped in turn: each has its own hub,
// application root, sound service and player record, and a move or a switch in one changes
// nothing in the other.
TEST(TwoWorlds, PlayDifferentLevelsSideBySideOnOneThreadSharingNothing) {
    // Declared before the boards: locals are destroyed in reverse order, so both counters are
    // still there while the worlds are torn down.
    Heard heardA;
    Heard heardB;
    // Listening is set up through the constructor's callback, because the level start has already
    // been told by the time the constructor returns.
    BoardWorld a(LevelFromRows({"RRGR", "BGRB"}, R"("limit": 5)"), false, 3,
                 [&](engine::World& world) { heardA.Listen(world); });
    BoardWorld b(LevelFromRows({"GGYG", "BYGB", "YBYB"}, R"("limit": 9)"), false, 7,
                 [&](engine::World& world) { heardB.Listen(world); });
    EXPECT_EQ(heardA.started, 1);
    EXPECT_EQ(heardB.started, 1);
    EXPECT_EQ(a.board().currentLimit(), 5);
    EXPECT_EQ(b.board().currentLimit(), 9);
    EXPECT_NE(&a.world.Get<Tandry::GameEvents>(), &b.world.Get<Tandry::GameEvents>());
    ASSERT_NE(a.world.Find<Game::Common::PuzzleMatchManager>(), nullptr);
    EXPECT_NE(a.world.Find<Game::Common::PuzzleMatchManager>(), b.world.Find<Game::Common::PuzzleMatchManager>());
    ASSERT_NE(a.world.Find<Core::SoundManager>(), nullptr);
    EXPECT_NE(a.world.Find<Core::SoundManager>(), b.world.Find<Core::SoundManager>());
    EXPECT_EQ(b.board().width(), 4);
    EXPECT_EQ(b.board().height(), 3);
    for (BoardWorld* w : {&a, &b}) {
        // Each world gets its own fresh record with sound switched on, so that the toggle below
        // starts from a known value.
        Tandry::TandryManager::playerData(w->world) = std::make_unique<Tandry::PlayerData>(Game::Common::GameConfiguration{});
        Tandry::TandryManager::playerData(w->world)->soundOn = true;
    }
    EXPECT_NE(Tandry::TandryManager::playerData(a.world).get(), Tandry::TandryManager::playerData(b.world).get());
    a.world.Find<Core::SoundManager>()->ToggleSound();
    EXPECT_FALSE(Tandry::TandryManager::playerData(a.world)->soundOn);
    EXPECT_TRUE(Tandry::TandryManager::playerData(b.world)->soundOn);
    // The second toggle turns sound back on in the first world before the moves are played.
    a.world.Find<Core::SoundManager>()->ToggleSound();

    const std::vector<std::string> rowsB = b.Rows();
    const std::size_t soundsB = b.sounds.size();
    const int progressB = heardB.progress;
    // Swaps the red at (2, 1) with the green above it, turning the top row RRGR into RRRR. The
    // other world is stepped between press and drag, so a leaked gesture would have frames in
    // which to act. The limit goes from 5 to 4.
    a.PressCell(2, 1);
    b.world.StepFrames(1);
    a.DragToCell(2, 0);
    b.world.StepFrames(1);
    ASSERT_TRUE(a.world.RunUntilIdle());
    EXPECT_EQ(a.board().currentLimit(), 4);
    EXPECT_GT(heardA.progress, 1);
    EXPECT_GT(a.SoundCount("CandyMatch"), 0);
    EXPECT_EQ(b.board().currentLimit(), 9);
    EXPECT_EQ(b.Rows(), rowsB);
    EXPECT_EQ(b.sounds.size(), soundsB);
    EXPECT_EQ(heardB.progress, progressB);

    // Taken only after the first board has gone idle, so none of its own cascades can change these
    // figures later.
    const int progressA = heardA.progress;
    const std::size_t soundsA = a.sounds.size();
    // The same gesture with the roles exchanged: the green at (2, 1) rises into GGYG to make GGGG,
    // and the limit goes from 9 to 8.
    b.PressCell(2, 1);
    a.world.StepFrames(1);
    b.DragToCell(2, 0);
    ASSERT_TRUE(b.world.RunUntilIdle());
    EXPECT_EQ(b.board().currentLimit(), 8);
    EXPECT_GT(heardB.progress, progressB);
    EXPECT_EQ(a.board().currentLimit(), 4);
    EXPECT_EQ(heardA.progress, progressA);
    EXPECT_EQ(a.sounds.size(), soundsA);
}

}  // namespace
}  // namespace Gemwick::Testing
