#pragma once

#include <optional>
#include <vector>

#include "board/data/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace Gemwick::Game::Common {

class FxPool;
class GameBoard;
class GameState;

// The component that makes a scene object a tile of the board. The kinds below decide what an
// explosion of theirs reaches, what it shows and what it counts towards the goals.
class Tile : public engine::Component {
public:
    GameBoard* board = nullptr;
    int x = 0;
    int y = 0;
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
    explicit Candy(CandyColor color) : color(color) {}
    CandyColor color;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState& state) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::NormalCandy; }
};

class StripedCandy final : public Candy {
public:
    StripedCandy(CandyColor color, StripeDirection direction) : Candy(color), direction(direction) {}
    StripeDirection direction;
    std::vector<Tile*> cachedTiles;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialCandy; }
};

class WrappedCandy final : public Candy {
public:
    explicit WrappedCandy(CandyColor color) : Candy(color) {}

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialCandy; }
};

class ColorBomb final : public Tile {
public:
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
    explicit LineBomb(StripeDirection direction) : direction(direction) {}
    StripeDirection direction;
    std::vector<Tile*> cachedTiles;

    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

class Dynamite final : public Tile {
public:
    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

class Drone final : public Tile {
public:
    void Explode(std::vector<Tile*>& reached) override;
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
};

// Collected when it reaches the bottom of the board, never by an explosion.
class Collectable final : public Tile {
public:
    explicit Collectable(CollectableType type) : type(type) {}
    CollectableType type;

    void Explode(std::vector<Tile*>&) override {}
    void ShowExplosionFx(FxPool&) override {}
    void UpdateGameState(GameState&) override {}
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::Collectable; }
};

// Blockers are counted when they are destroyed, not when an explosion reaches them.
class SpecialBlock : public Tile {
public:
    explicit SpecialBlock(SpecialBlockType type) : type(type) {}
    SpecialBlockType type;

    void Explode(std::vector<Tile*>&) override {}
    void ShowExplosionFx(FxPool& fxPool) override;
    void UpdateGameState(GameState&) override {}
    std::optional<TileScoreType> scoreType() const override { return TileScoreType::SpecialBlock; }
};

class Chocolate final : public SpecialBlock {
public:
    Chocolate() : SpecialBlock(SpecialBlockType::Chocolate) {}
};

class Marshmallow final : public SpecialBlock {
public:
    Marshmallow() : SpecialBlock(SpecialBlockType::Marshmallow) {}
};

class Unbreakable final : public SpecialBlock {
public:
    Unbreakable() : SpecialBlock(SpecialBlockType::Unbreakable) {}
};

}  // namespace Gemwick::Game::Common
