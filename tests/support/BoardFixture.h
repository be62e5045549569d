#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/BoardSetup.h"
#include "board/GameBoard.h"
#include "engine/testing/TestWorld.h"

namespace Gemwick::Testing {

using namespace Gemwick::Game::Common;

// A player record held in memory.
class FakePlayer : public IPlayerProgress {
public:
    std::map<int, int> retries;
    int boosters = 3;
    int coinBalance = 250;
    int lifeCount = 5;
    std::map<BoosterType, int> boosterAmount;
    int saves = 0;

    int IncrementLevelRetries(int level) override { return ++retries[level]; }
    int GetLevelRetries(int level) const override {
        auto it = retries.find(level);
        return it == retries.end() ? 0 : it->second;
    }
    int GetTotalBoosterAmount() const override { return boosters; }
    int GetBoosterAmount(BoosterType type) const override {
        auto it = boosterAmount.find(type);
        return it == boosterAmount.end() ? 0 : it->second;
    }
    void SetBoosterAmount(BoosterType type, int amount) override { boosterAmount[type] = amount; }
    void SavePlayerData() override { ++saves; }
    int coins() const override { return coinBalance; }
    int lives() const override { return lifeCount; }
};

// What the in-level interface was last told.
class FakeUi : public IGameUi {
public:
    LimitType limitType = LimitType::Moves;
    std::string limit;
    std::size_t goals = 0;
    int stars[3] = {};
    int score = -1;
    int progressBar = -1;
    int goalRefreshes = 0;
    int extraMovesLimit = -1;
    bool boughtMoves = false;

    void SetLimitType(LimitType type) override { limitType = type; }
    void SetLimit(std::string_view text) override { limit = text; }
    void SetGoals(const std::vector<std::shared_ptr<Goal>>& list) override { goals = list.size(); }
    void InitializeProgressBar(int s1, int s2, int s3) override { stars[0] = s1, stars[1] = s2, stars[2] = s3; }
    void SetScore(int value) override { score = value; }
    void SetProgressBar(int value) override { progressBar = value; }
    void UpdateGoals(const GameState&) override { ++goalRefreshes; }
    void ExtraMovesChanged(int currentLimit) override { extraMovesLimit = currentLimit; }
    void AfterBuyingExtraMoves(int currentLimit, bool isBoughtMoves) override {
        limit = std::to_string(currentLimit);
        boughtMoves = isBoughtMoves;
    }
};

// What the board asked of the level scene, in order.
class RecordingScene : public IGameScene {
public:
    int endChecks = 0;
    int winRoutines = 0;
    std::vector<Game::UI::ComplimentType> compliments;
    std::vector<std::string> popups;
    int boosterModeExits = 0;

    void CheckEndGame() override { ++endChecks; }
    void DisableBoosterMode() override { ++boosterModeExits; }
    void ShowComplimentText(Game::UI::ComplimentType type) override { compliments.push_back(type); }
    void ShowWinRoutine() override { ++winRoutines; }
    void OpenPopup(std::string_view name) override { popups.emplace_back(name); }
};

// Feeds the board the player's input every frame, as the level scene does while a level runs.
class BoardInputDriver : public engine::Component {
public:
    GameBoard* board = nullptr;

protected:
    void Awake() override { WantUpdate(); }
    void Update() override {
        if (board != nullptr) board->HandleInput();
    }
};

// A level file drawn as rows of letters, one a cell: R G B O P Y a candy of that colour,
// * a random candy, # a hole, . an empty cell, M C U marshmallow / chocolate / unbreakable,
// c w cherry / watermelon. `extra` is JSON members added to (or replacing) the defaults,
// for example R"("limit": 12, "collectableChance": 0)".
std::string LevelFromRows(const std::vector<std::string>& rows, const std::string& extra = "");
// The same with an element layer drawn over the cells: h honey, i ice, s syrup, S double
// syrup, . none.
std::string LevelWithLayers(const std::vector<std::string>& rows, const std::vector<std::string>& layers,
                            const std::string& extra = "");

// Sends the tile of a cell back to its pool and empties the cell, to make room for a special
// placed by hand.
void ClearCell(GameBoard& board, int x, int y);
// The grid as rows of CellText, blanks trimmed: "RG#", "M.w".
std::vector<std::string> BoardRows(const GameBoard& board);

// A hand-stepped world with a built board: pools, camera, app root, and fakes for the scene.
class BoardWorld {
public:
    // `beforeBuild` sees the empty world first (a test that listens to the level's start).
    explicit BoardWorld(const std::string& levelJson, bool tapBoosters = false, int levelNumber = 1,
                        const std::function<void(engine::World&)>& beforeBuild = {});
    ~BoardWorld();

    engine::testing::TestWorld world;
    FakePlayer player;
    FakeUi ui;
    RecordingScene scene;
    // Every sound asked for, in order.
    std::vector<std::string> sounds;
    BoardObjects objects;

    GameBoard& board() { return *objects.board; }
    engine::World& engineWorld() { return world.world(); }

    // The player's pointer on a cell's centre; each runs one frame.
    void PressCell(int x, int y) { world.Press(CellPosition(x, y)); }
    void DragToCell(int x, int y) { world.DragTo(CellPosition(x, y)); }
    void ReleaseCell(int x, int y) { world.Release(CellPosition(x, y)); }
    engine::Vec3 CellPosition(int x, int y) { return board().tilePositions.at(static_cast<std::size_t>(board().GetTileIdx(x, y))); }

    void ClearCell(int x, int y) { Testing::ClearCell(board(), x, y); }
    std::vector<std::string> Rows() { return BoardRows(board()); }
    int SoundCount(std::string_view name) const;
};

}  // namespace Gemwick::Testing
