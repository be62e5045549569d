/*
 * Turns a level drawn as letters into level JSON, builds a running board from it, and turns the
 * board back into text. Both level functions end in LevelWithLayers, which maps each letter to a
 * tile object. BoardWorld registers that JSON as a level resource, wires the board to the fakes
 * and loads it. ClearCell and BoardRows then work on the loaded grid.
 */
#include "tests/support/BoardFixture.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "board/BoardText.h"
#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Testing {

namespace {

// Letters are case-sensitive: C is chocolate, c a cherry. A hole is a tile without a type, while
// an empty cell is a JSON null that still takes its place in the list. An unknown letter throws.
nlohmann::json Cell(char letter) {
    auto tile = [](const char* kind, const char* typeKey, const char* type) {
        nlohmann::json j = {{"$type", std::string("Gemwick.Game.Common.") + kind}, {"elementType", "None"}};
        if (typeKey != nullptr) {
            j[typeKey] = type;
        }
        return j;
    };
    switch (letter) {
        case 'R': return tile("CandyTile", "type", "RedCandy");
        case 'G': return tile("CandyTile", "type", "GreenCandy");
        case 'B': return tile("CandyTile", "type", "BlueCandy");
        case 'O': return tile("CandyTile", "type", "OrangeCandy");
        case 'P': return tile("CandyTile", "type", "PurpleCandy");
        case 'Y': return tile("CandyTile", "type", "YellowCandy");
        case '*': return tile("CandyTile", "type", "RandomCandy");
        case '#': return tile("HoleTile", nullptr, nullptr);
        case '.': return nullptr;
        case 'M': return tile("SpecialBlockTile", "type", "Marshmallow");
        case 'C': return tile("SpecialBlockTile", "type", "Chocolate");
        case 'U': return tile("SpecialBlockTile", "type", "Unbreakable");
        case 'c': return tile("CollectableTile", "type", "Cherry");
        case 'w': return tile("CollectableTile", "type", "Watermelon");
        default: break;
    }
    throw std::invalid_argument(std::string("LevelFromRows: no cell is drawn as '") + letter + "'");
}

// The '.' of an undrawn layer is filtered out by the caller; here it would throw like any unknown
// letter.
const char* ElementName(char letter) {
    switch (letter) {
        case 'h': return "Honey";
        case 'i': return "Ice";
        case 's': return "Syrup1";
        case 'S': return "Syrup2";
        default: break;
    }
    throw std::invalid_argument(std::string("LevelFromRows: no layer is drawn as '") + letter + "'");
}

}  // namespace

std::string LevelFromRows(const std::vector<std::string>& rows, const std::string& extra) {
    return LevelWithLayers(rows, {}, extra);
}

std::string LevelWithLayers(const std::vector<std::string>& rows, const std::vector<std::string>& layers,
                            const std::string& extra) {
    // The width comes from the first row alone, so all rows must be equally long. Tiles are listed
    // row by row: for {"RG", "B."} the width is 2 and B, at x 0 and y 1, has index 2.
    nlohmann::json level = {
        {"id", 1},
        {"width", rows.empty() ? 0 : rows[0].size()},
        {"height", rows.size()},
        {"limitType", "Moves"},
        {"limit", 20},
        {"goals", {{{"$type", "Gemwick.Game.Common.ReachScoreGoal"}, {"score", 1000}}}},
        {"availableColors", {"Blue", "Green", "Orange", "Purple", "Red", "Yellow"}},
        {"score1", 1000},
        {"score2", 2000},
        {"score3", 3000},
        {"availableBoosters", {{"Lollipop", true}, {"Bomb", true}, {"Switch", true}, {"ColorBomb", true}}},
    };
    nlohmann::json tiles = nlohmann::json::array();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            nlohmann::json cell = Cell(rows[y][x]);
            // Layers may have fewer or shorter rows than the level; whatever they don't cover
            // counts as '.'. A layer letter over an empty cell is ignored, because a null has no
            // element to set.
            const char layer = y < layers.size() && x < layers[y].size() ? layers[y][x] : '.';
            if (layer != '.' && cell.is_object()) {
                cell["elementType"] = ElementName(layer);
            }
            tiles.push_back(std::move(cell));
        }
    }
    level["tiles"] = std::move(tiles);
    if (!extra.empty()) {
        // Merged last, so it can replace any default, the tiles included. Replacement is by whole
        // top-level member: giving "availableBoosters" with one entry drops the other three.
        level.update(nlohmann::json::parse("{" + extra + "}"));
    }
    return level.dump();
}

BoardWorld::BoardWorld(const std::string& levelJson, bool tapBoosters, int levelNumber,
                       const std::function<void(engine::World&)>& beforeBuild) {
    engine::World& w = world.world();
    if (beforeBuild) beforeBuild(w);
    // The number in the resource name must match lastSelectedLevel below.
    w.resources().Add("Levels/" + std::to_string(levelNumber), levelJson);
    // A fixed seed makes random draws repeat from run to run.
    w.random().Seed(7);
    auto& app = w.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();
    app.lastSelectedLevel = levelNumber;
    objects = CreateBoardObjects(w, tapBoosters);
    // Sounds go through the world's one sound service.
    if (w.Find<Core::SoundManager>() == nullptr) {
        w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
    }
    // Hooked up before the level loads, so sounds from loading are recorded too. The callback
    // holds this object's address.
    w.audio().onPlay = [this](std::string_view clip) { sounds.emplace_back(clip); };
    w.CreateObject("BoardInput").AddComponent<BoardInputDriver>().board = objects.board;
    // The fakes are members of this object and are handed over as plain pointers. They and the
    // pools are set up before LoadLevel, which comes last.
    board().gameScene = &scene;
    board().gameUi = &ui;
    board().player = &player;
    board().InitializeObjectPools();
    board().LoadLevel();
}

BoardWorld::~BoardWorld() = default;

void ClearCell(GameBoard& board, int x, int y) {
    // The tile goes back to its pool before the cell lets go of it. A cell that is already empty
    // is left alone.
    if (Tile* tile = board.GetTile(x, y)) {
        board.ReturnToPool(*tile);
        board.SetTile(nullptr, x, y);
    }
}

int BoardWorld::SoundCount(std::string_view name) const {
    int count = 0;
    for (const std::string& sound : sounds) {
        count += sound == name ? 1 : 0;
    }
    return count;
}

std::vector<std::string> BoardRows(const GameBoard& board) {
    std::vector<std::string> rows;
    for (int y = 0; y < board.height(); ++y) {
        std::string row;
        for (int x = 0; x < board.width(); ++x) {
            std::string cell = CellText(board, x, y);
            // A blank second character is dropped, so "R " becomes "R". A cell of two blanks
            // shrinks to one and is drawn as '#'. Cells with a real second character keep both, so
            // a row can be longer than the board is wide.
            if (cell[1] == ' ') {
                cell.resize(1);
            }
            row += cell == " " ? "#" : cell;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace Gemwick::Testing
