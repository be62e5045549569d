#pragma once

#include <cstdint>

#include "records/Enums.h"

namespace Gemwick::Game::Common {

// The concrete kind of a level cell, fixed when it is made.
enum class LevelTileKind : std::uint8_t { Candy, SpecialCandy, SpecialBlock, Collectable, Hole };

// What a cell of a level file starts with. A null entry in Level::tiles is an empty cell that is
// part of the board; a HoleTile is a cell that is not.
class LevelTile {
public:
    virtual ~LevelTile() = default;

    // Lets As<T> tell the kinds apart without a dynamic_cast.
    const LevelTileKind kind;
    // The layer under or over the cell's tile.
    ElementType elementType = ElementType::None;

protected:
    explicit LevelTile(LevelTileKind kind, ElementType elementType = ElementType::None)
        : kind(kind), elementType(elementType) {}
    LevelTile(const LevelTile&) = default;
    LevelTile& operator=(const LevelTile&) = delete;
};

// A plain candy; RandomCandy draws its colour from the level's colours when the level loads.
class CandyTile final : public LevelTile {
public:
    static constexpr LevelTileKind kKind = LevelTileKind::Candy;
    CandyTile() : LevelTile(kKind) {}
    explicit CandyTile(CandyType type, ElementType elementType = ElementType::None)
        : LevelTile(kKind, elementType), type(type) {}

    CandyType type = CandyType::BlueCandy;
};

class SpecialCandyTile final : public LevelTile {
public:
    static constexpr LevelTileKind kKind = LevelTileKind::SpecialCandy;
    SpecialCandyTile() : LevelTile(kKind) {}
    explicit SpecialCandyTile(SpecialCandyType type, ElementType elementType = ElementType::None)
        : LevelTile(kKind, elementType), type(type) {}

    SpecialCandyType type = SpecialCandyType::BlueCandyHorizontalStriped;
};

class SpecialBlockTile final : public LevelTile {
public:
    static constexpr LevelTileKind kKind = LevelTileKind::SpecialBlock;
    SpecialBlockTile() : LevelTile(kKind) {}
    explicit SpecialBlockTile(SpecialBlockType type, ElementType elementType = ElementType::None)
        : LevelTile(kKind, elementType), type(type) {}

    SpecialBlockType type = SpecialBlockType::Marshmallow;
};

class CollectableTile final : public LevelTile {
public:
    static constexpr LevelTileKind kKind = LevelTileKind::Collectable;
    CollectableTile() : LevelTile(kKind) {}
    explicit CollectableTile(CollectableType type, ElementType elementType = ElementType::None)
        : LevelTile(kKind, elementType), type(type) {}

    CollectableType type = CollectableType::Cherry;
};

// Not part of the board: no background, and nothing ever falls into it.
class HoleTile final : public LevelTile {
public:
    static constexpr LevelTileKind kKind = LevelTileKind::Hole;
    HoleTile() : LevelTile(kKind) {}
};

// The cell as a `T` when it is one, else null: a dynamic_cast that reads the kind tag.
template <class T>
const T* As(const LevelTile* cell) {
    return cell != nullptr && cell->kind == T::kKind ? static_cast<const T*>(cell) : nullptr;
}

}  // namespace Gemwick::Game::Common
