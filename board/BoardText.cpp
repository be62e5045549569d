/*
 * Draws the board as plain text, one line a row, with two characters for each cell and a space
 * between cells. CellText picks the two characters from the tile's type, and BoardText joins them
 * and adds a second map of the element layers when there are any. Both only read the grid.
 */
#include "board/BoardText.h"

#include <utility>

#include "board/BoardGrid.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

namespace {

// The enum value is the index into the six letters, so their order must follow CandyColor: value 2
// gives 'O'. A seventh colour would need a letter here, or it would print the string's terminating
// zero.
char ColorLetter(CandyColor color) { return "BGOPRY"[static_cast<int>(color)]; }

char DirectionMark(StripeDirection direction) { return direction == StripeDirection::Horizontal ? '-' : '|'; }

}  // namespace

std::string CellText(const BoardGrid& grid, int x, int y) {
    const int idx = grid.GetTileIdx(x, y);
    if (idx < 0) {
        return "  ";
    }
    const Tile* tile = grid.TileAt(idx);
    if (tile == nullptr) {
        return grid.IsHole(x, y) ? "  " : ". ";
    }
    // The special candies are tested before Candy: a type that also counts as a Candy would
    // otherwise stop there and lose its second mark.
    if (const auto* striped = As<StripedCandy>(tile)) {
        return {ColorLetter(striped->color), DirectionMark(striped->direction)};
    }
    if (const auto* wrapped = As<WrappedCandy>(tile)) {
        return {ColorLetter(wrapped->color), '@'};
    }
    if (const auto* candy = As<Candy>(tile)) {
        return {ColorLetter(candy->color), ' '};
    }
    if (As<ColorBomb>(tile) != nullptr) {
        return "**";
    }
    if (const auto* tapBomb = As<TapColorBomb>(tile)) {
        return {'*', ColorLetter(tapBomb->color)};
    }
    if (const auto* lineBomb = As<LineBomb>(tile)) {
        return {'=', DirectionMark(lineBomb->direction)};
    }
    if (As<Dynamite>(tile) != nullptr) {
        return "D@";
    }
    if (As<Drone>(tile) != nullptr) {
        return "Q ";
    }
    if (const auto* collectable = As<Collectable>(tile)) {
        return collectable->type == CollectableType::Cherry ? "ch" : "wm";
    }
    if (const auto* block = As<SpecialBlock>(tile)) {
        switch (block->type) {
            case SpecialBlockType::Marshmallow: return "M ";
            case SpecialBlockType::Chocolate: return "C ";
            case SpecialBlockType::Unbreakable: return "U ";
        }
    }
    // Reached by a tile of no type tested above, or a block whose type has no case in the switch.
    return "? ";
}

std::string BoardText(const BoardGrid& board) {
    // The marks of the layers; were a cell to hold more than one, the last would show.
    constexpr std::pair<ElementType, char> kLayerMarks[] = {
        {ElementType::Honey, 'h'}, {ElementType::Ice, 'i'}, {ElementType::Syrup1, 's'}, {ElementType::Syrup2, 'S'}};
    std::string text;
    bool anyLayer = false;
    for (int y = 0; y < board.height(); ++y) {
        std::string row;
        for (int x = 0; x < board.width(); ++x) {
            row += CellText(board, x, y);
            row += ' ';
            anyLayer = anyLayer || board.GetElementType(board.GetTileIdx(x, y)) != ElementType::None;
        }
        // Drops the trailing blanks: "R  .  " becomes "R  .". For a row of holes nothing is found,
        // and npos + 1 wraps to 0, so the whole row is erased and an empty line remains.
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + '\n';
    }
    if (!anyLayer) {
        return text;
    }
    text += "\nLayers:\n";
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            const int idx = board.GetTileIdx(x, y);
            char mark = '.';
            for (const auto& [type, letter] : kLayerMarks) {
                if (board.LayerObject(type, idx) != nullptr) mark = letter;
            }
            text += mark;
            // A mark and two spaces take three characters, the same as a cell and its separator in
            // the first map, so the columns of both maps line up.
            text += x + 1 < board.width() ? "  " : "\n";
        }
    }
    return text;
}

}  // namespace Gemwick::Game::Common
