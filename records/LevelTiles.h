#pragma once

#include "records/Enums.h"

namespace Gemwick::Game::Common {

// What a cell of a level file starts with. A null entry in Level::tiles is an empty cell that is
// part of the board; a HoleTile is a cell that is not.
class LevelTile {
public:
    virtual ~LevelTile() = default;

    // The layer under or over the cell's tile.
    ElementType elementType = ElementType::None;

protected:
    LevelTile() = default;
    explicit LevelTile(ElementType elementType) : elementType(elementType) {}
    LevelTile(const LevelTile&) = default;
    LevelTile& operator=(const LevelTile&) = default;
};

// A plain candy; RandomCandy draws its colour from the level's colours when the level loads.
class CandyTile final : public LevelTile {
public:
    CandyTile() = default;
    explicit CandyTile(CandyType type, ElementType elementType = ElementType::None)
        : LevelTile(elementType), type(type) {}

    CandyType type = CandyType::BlueCandy;
};

class SpecialCandyTile final : public LevelTile {
public:
    SpecialCandyTile() = default;
    explicit SpecialCandyTile(SpecialCandyType type, ElementType elementType = ElementType::None)
        : LevelTile(elementType), type(type) {}

    SpecialCandyType type = SpecialCandyType::BlueCandyHorizontalStriped;
};

class SpecialBlockTile final : public LevelTile {
public:
    SpecialBlockTile() = default;
    explicit SpecialBlockTile(SpecialBlockType type, ElementType elementType = ElementType::None)
        : LevelTile(elementType), type(type) {}

    SpecialBlockType type = SpecialBlockType::Marshmallow;
};

class CollectableTile final : public LevelTile {
public:
    CollectableTile() = default;
    explicit CollectableTile(CollectableType type, ElementType elementType = ElementType::None)
        : LevelTile(elementType), type(type) {}

    CollectableType type = CollectableType::Cherry;
};

// Not part of the board: no background, and nothing ever falls into it.
class HoleTile final : public LevelTile {
public:
    HoleTile() = default;
};

}  // namespace Gemwick::Game::Common
