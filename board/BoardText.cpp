#include "board/BoardText.h"

#include "board/GameBoard.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

namespace {

char ColorLetter(CandyColor color) { return "BGOPRY"[static_cast<int>(color)]; }

char DirectionMark(StripeDirection direction) { return direction == StripeDirection::Horizontal ? '-' : '|'; }

}  // namespace

std::string CellText(const GameBoard& board, int x, int y) {
    const int idx = board.GetTileIdx(x, y);
    if (idx < 0) {
        return "  ";
    }
    const Tile* tile = board.tiles[static_cast<std::size_t>(idx)];
    if (tile == nullptr) {
        const bool hole = As<HoleTile>(board.level->tiles[static_cast<std::size_t>(idx)].get()) != nullptr;
        return hole ? "  " : ". ";
    }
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
    return "? ";
}

std::string BoardText(const GameBoard& board) {
    std::string text;
    bool anyLayer = false;
    for (int y = 0; y < board.height(); ++y) {
        std::string row;
        for (int x = 0; x < board.width(); ++x) {
            row += CellText(board, x, y);
            row += ' ';
            const auto idx = static_cast<std::size_t>(board.GetTileIdx(x, y));
            anyLayer = anyLayer || board.honeys[idx] || board.ices[idx] || board.syrups1[idx] || board.syrups2[idx];
        }
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + '\n';
    }
    if (!anyLayer) {
        return text;
    }
    text += "\nLayers:\n";
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            const auto idx = static_cast<std::size_t>(board.GetTileIdx(x, y));
            char mark = '.';
            if (board.honeys[idx] != nullptr) mark = 'h';
            if (board.ices[idx] != nullptr) mark = 'i';
            if (board.syrups1[idx] != nullptr) mark = 's';
            if (board.syrups2[idx] != nullptr) mark = 'S';
            text += mark;
            text += x + 1 < board.width() ? "  " : "\n";
        }
    }
    return text;
}

}  // namespace Gemwick::Game::Common
