#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace Gemwick::Game::Common {

class BoardGrid;
class FxPool;
class GameState;

// The concrete kind of a tile, fixed when it is made.
enum class TileKind : std::uint8_t {
    Candy,
    StripedCandy,
    WrappedCandy,
    ColorBomb,
    TapColorBomb,
    LineBomb,
    Dynamite,
    Drone,
    Collectable,
    Chocolate,
    Marshmallow,
    Unbreakable,
};

// The component that makes a scene object a tile of the board. The kinds below decide what an
// explosion of theirs reaches, what it shows and what it counts towards the goals.
class Tile : public engine::Component {
public:
    explicit Tile(TileKind kind) : kind(kind) {}

    // Lets As<T> tell the kinds apart without a dynamic_cast, which the board's scans of the
    // whole grid would otherwise spend most of their time in.
    const TileKind kind;
    // The grid the tile stands in and the effects it plays, set when the board takes it.
    const BoardGrid* grid = nullptr;
    FxPool* fxPool = nullptr;
    int x = 0;
    int y = 0;
    // The grid index the board last saw the tile at (-1: none yet), so that finding a tile's
    // cell is one look when it has not moved since; the board checks it before trusting it.
    mutable int cell = -1;
    // Set on the template: a tile that is not destructable is never pulled into an explosion.
    bool destructable = true;

    // Appends the tiles this explosion reaches (empty cells as null where the kind sweeps
    // cells); the caller explodes the tile itself.
    virtual void Explode(std::vector<Tile*>& reached) = 0;
    virtual void ShowExplosionFx(FxPool& fxPool) = 0;
    virtual void UpdateGameState(GameState& state) = 0;

    // The score table entry of this kind; none scores the configuration's default.
    virtual std::optional<TileScoreType> scoreType() const { return std::nullopt; }

    // Takes an instance of the effect `pool` and plays it at this tile's position.
    void PlayEffect(Core::ObjectPool* pool) const;
};

class Candy : public Tile {
public:
    explicit Candy(CandyColor color, TileKind kind = TileKind::Candy) : Tile(kind), color(color) {}
    static constexpr bool IsKind(TileKind k) {
        return k == TileKind::Candy || k == TileKind::StripedCandy || k == TileKind::WrappedCandy;
    }
    CandyColor color;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState& state) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::NormalCandy; }
};

class StripedCandy final : public Candy {
public:
    StripedCandy(CandyColor color, StripeDirection direction)
        : Candy(color, TileKind::StripedCandy), direction(direction) {
        cachedTiles.reserve(kLineReach);
    }
    // Room for a row or column of a 9 x 9 board, so that the line's list does not grow in play.
    static constexpr std::size_t kLineReach = 9;
    static constexpr bool IsKind(TileKind k) { return k == TileKind::StripedCandy; }
    StripeDirection direction;
    std::vector<Tile*> cachedTiles;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialCandy; }
};

class WrappedCandy final : public Candy {
public:
    explicit WrappedCandy(CandyColor color) : Candy(color, TileKind::WrappedCandy) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::WrappedCandy; }

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialCandy; }
};

class ColorBomb final : public Tile {
public:
    ColorBomb() : Tile(TileKind::ColorBomb) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::ColorBomb; }
    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialCandy; }
};

// One colour of a tap colour bomb, with the child object that shows it.
struct ColorBombTypes {
    CandyColor color;
    engine::GameObject* colorObject = nullptr;
};

class TapColorBomb final : public Tile {
public:
    TapColorBomb() : Tile(TileKind::TapColorBomb) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::TapColorBomb; }
    CandyColor color = CandyColor::Blue;
    std::vector<ColorBombTypes> innerColor;

    // Takes the colour and shows only its child.
    void SetColor(CandyColor newColor);

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

class LineBomb final : public Tile {
public:
    explicit LineBomb(StripeDirection direction) : Tile(TileKind::LineBomb), direction(direction) {
        cachedTiles.reserve(StripedCandy::kLineReach);
    }
    static constexpr bool IsKind(TileKind k) { return k == TileKind::LineBomb; }
    StripeDirection direction;
    std::vector<Tile*> cachedTiles;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

class Dynamite final : public Tile {
public:
    Dynamite() : Tile(TileKind::Dynamite) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Dynamite; }
    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

class Drone final : public Tile {
public:
    Drone() : Tile(TileKind::Drone) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Drone; }
    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

// Collected when it reaches the bottom of the board, never by an explosion.
class Collectable final : public Tile {
public:
    explicit Collectable(CollectableType type) : Tile(TileKind::Collectable), type(type) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Collectable; }
    CollectableType type;

    void Explode(std::vector<Tile*>&) override {}
    void ShowExplosionFx(FxPool&) override {}
    void UpdateGameState(GameState&) override {}
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::Collectable; }
};

// Blockers are counted when they are destroyed, not when an explosion reaches them.
class SpecialBlock : public Tile {
public:
    SpecialBlock(SpecialBlockType type, TileKind kind) : Tile(kind), type(type) {}
    static constexpr bool IsKind(TileKind k) {
        return k == TileKind::Chocolate || k == TileKind::Marshmallow || k == TileKind::Unbreakable;
    }
    SpecialBlockType type;

    void Explode(std::vector<Tile*>&) override {}
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialBlock; }
};

class Chocolate final : public SpecialBlock {
public:
    Chocolate() : SpecialBlock(SpecialBlockType::Chocolate, TileKind::Chocolate) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Chocolate; }
};

class Marshmallow final : public SpecialBlock {
public:
    Marshmallow() : SpecialBlock(SpecialBlockType::Marshmallow, TileKind::Marshmallow) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Marshmallow; }
};

class Unbreakable final : public SpecialBlock {
public:
    Unbreakable() : SpecialBlock(SpecialBlockType::Unbreakable, TileKind::Unbreakable) {}
    static constexpr bool IsKind(TileKind k) { return k == TileKind::Unbreakable; }
};

// The tile as a `T` when it is one, else null: a dynamic_cast that reads the kind tag.
template <class T>
T* As(Tile* tile) {
    return tile != nullptr && T::IsKind(tile->kind) ? static_cast<T*>(tile) : nullptr;
}
template <class T>
const T* As(const Tile* tile) {
    return tile != nullptr && T::IsKind(tile->kind) ? static_cast<const T*>(tile) : nullptr;
}

// A candy that is neither striped nor wrapped.
inline bool IsNormalCandy(const Tile* tile) { return tile != nullptr && tile->kind == TileKind::Candy; }
// Striped, wrapped, line bomb, dynamite or drone.
inline bool IsSpecialExplosion(const Tile* tile) {
    return As<StripedCandy>(tile) != nullptr || As<WrappedCandy>(tile) != nullptr || As<LineBomb>(tile) != nullptr ||
           As<Dynamite>(tile) != nullptr || As<Drone>(tile) != nullptr;
}
// Striped, wrapped, colour bomb, line bomb, dynamite, drone or tap colour bomb.
inline bool IsSpecialCandy(const Tile* tile) {
    return IsSpecialExplosion(tile) || As<ColorBomb>(tile) != nullptr || As<TapColorBomb>(tile) != nullptr;
}
// Striped, wrapped, colour bomb, line bomb, dynamite or tap colour bomb.
inline bool IsComboAvailable(const Tile* tile) { return IsSpecialCandy(tile) && As<Drone>(tile) == nullptr; }

}  // namespace Gemwick::Game::Common
