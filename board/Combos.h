#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Gemwick::Game::Common {

class IBoardRules;
class Tile;

// The concrete kind of a swap combo and of a tap combo, fixed when it is made.
enum class ComboKind : std::uint8_t {
    ColorBombWithCandy,
    ColorBombWithStripedCandy,
    ColorBombWithWrappedCandy,
    TwoColorBomb,
    TwoStripedCandy,
    TwoWrappedCandy,
    WrappedWithStripedCandy,
};
enum class TapComboKind : std::uint8_t {
    TwoColorBomb,
    ColorBombWithDynamite,
    ColorBombWithLineBomb,
    TwoDynamite,
    DynamiteWithLineBomb,
    TwoLineBomb,
};

// Two specials swapped together. In a swap `tileA` is the tile dragged onto and `tileB` the
// dragged tile, which already stands in `tileA`'s old cell when the combo resolves.
class Combo {
public:
    explicit Combo(ComboKind kind) : kind(kind) {}
    virtual ~Combo() = default;
    const ComboKind kind;
    Tile* tileA = nullptr;
    Tile* tileB = nullptr;

    virtual void Resolve(IBoardRules& board) = 0;
};

// The colour-bomb swaps: the bomb goes without a chain before its power is released.
class ColorBombCombo : public Combo {
public:
    using Combo::Combo;
    void Resolve(IBoardRules& board) override;

protected:
    // The tile that is not the colour bomb (tileB when both are).
    Tile* OtherTile() const;
    // Every candy of the other tile's colour becomes a wrapped or striped candy of that colour,
    // and the new ones go off together a moment later.
    void TurnColorInto(IBoardRules& board, bool wrapped);
};

class ColorBombWithCandyCombo final : public ColorBombCombo {
public:
    ColorBombWithCandyCombo() : ColorBombCombo(ComboKind::ColorBombWithCandy) {}
    void Resolve(IBoardRules& board) override;
};

class ColorBombWithStripedCandyCombo final : public ColorBombCombo {
public:
    ColorBombWithStripedCandyCombo() : ColorBombCombo(ComboKind::ColorBombWithStripedCandy) {}
    void Resolve(IBoardRules& board) override;
};

class ColorBombWithWrappedCandyCombo final : public ColorBombCombo {
public:
    ColorBombWithWrappedCandyCombo() : ColorBombCombo(ComboKind::ColorBombWithWrappedCandy) {}
    void Resolve(IBoardRules& board) override;
};

class TwoColorBombCombo final : public ColorBombCombo {
public:
    TwoColorBombCombo() : ColorBombCombo(ComboKind::TwoColorBomb) {}
    void Resolve(IBoardRules& board) override;
};

class TwoStripedCandyCombo final : public Combo {
public:
    TwoStripedCandyCombo() : Combo(ComboKind::TwoStripedCandy) {}
    void Resolve(IBoardRules& board) override;
};

class TwoWrappedCandyCombo final : public Combo {
public:
    TwoWrappedCandyCombo() : Combo(ComboKind::TwoWrappedCandy) {}
    void Resolve(IBoardRules& board) override;
};

class WrappedWithStripedCandyCombo final : public Combo {
public:
    WrappedWithStripedCandyCombo() : Combo(ComboKind::WrappedWithStripedCandy) {}
    void Resolve(IBoardRules& board) override;
};

// A tapped special with the tap specials next to it, merged into one effect.
class TapCombo {
public:
    explicit TapCombo(TapComboKind kind) : kind(kind) {}
    virtual ~TapCombo() = default;
    const TapComboKind kind;
    Tile* tappedTile = nullptr;
    // The tapped tile first, then every merged neighbour.
    std::vector<Tile*> meregedTiles;

    virtual void Resolve(IBoardRules& board) = 0;
};

// The tap combos with a tap colour bomb: the merged tiles go without a chain first.
class ColorBombTapCombo : public TapCombo {
public:
    using TapCombo::TapCombo;
    void Resolve(IBoardRules& board) override;

protected:
    // Every candy of the first merged tap colour bomb's colour becomes a special of that colour.
    void TurnColorInto(IBoardRules& board, bool wrapped);
};

class TwoColorBombTapCombo final : public ColorBombTapCombo {
public:
    TwoColorBombTapCombo() : ColorBombTapCombo(TapComboKind::TwoColorBomb) {}
    void Resolve(IBoardRules& board) override;
};

class ColorBombWithDynamiteTapCombo final : public ColorBombTapCombo {
public:
    ColorBombWithDynamiteTapCombo() : ColorBombTapCombo(TapComboKind::ColorBombWithDynamite) {}
    void Resolve(IBoardRules& board) override;
};

class ColorBombWithLineBombTapCombo final : public ColorBombTapCombo {
public:
    ColorBombWithLineBombTapCombo() : ColorBombTapCombo(TapComboKind::ColorBombWithLineBomb) {}
    void Resolve(IBoardRules& board) override;
};

class TwoDynamiteTapCombo final : public TapCombo {
public:
    TwoDynamiteTapCombo() : TapCombo(TapComboKind::TwoDynamite) {}
    void Resolve(IBoardRules& board) override;
};

class DynamiteWithLineBombTapCombo final : public TapCombo {
public:
    DynamiteWithLineBombTapCombo() : TapCombo(TapComboKind::DynamiteWithLineBomb) {}
    void Resolve(IBoardRules& board) override;
};

class TwoLineBombTapCombo final : public TapCombo {
public:
    TwoLineBombTapCombo() : TapCombo(TapComboKind::TwoLineBomb) {}
    void Resolve(IBoardRules& board) override;
};

// Decides which combo two swapped tiles, or a tapped special and its neighbours, make. It
// keeps one instance of each combo and hands it out filled in, so a combo costs no allocation;
// the combo it returns is valid until the next call.
class ComboDetector {
public:
    // None when the swap is an ordinary move.
    Combo* GetCombo(Tile* tileA, Tile* tileB);
    // None when the tapped tile goes off alone. `neighbors` may hold nulls.
    TapCombo* GetTapCombo(Tile* tile, const std::array<Tile*, 4>& neighbors);

private:
    Combo* Fill(Combo& combo, Tile* tileA, Tile* tileB);

    TwoColorBombCombo twoColorBombs_;
    ColorBombWithWrappedCandyCombo colorBombWithWrapped_;
    ColorBombWithStripedCandyCombo colorBombWithStriped_;
    ColorBombWithCandyCombo colorBombWithCandy_;
    TwoWrappedCandyCombo twoWrapped_;
    WrappedWithStripedCandyCombo wrappedWithStriped_;
    TwoStripedCandyCombo twoStriped_;

    TwoColorBombTapCombo twoColorBombsTap_;
    ColorBombWithDynamiteTapCombo colorBombWithDynamiteTap_;
    ColorBombWithLineBombTapCombo colorBombWithLineBombTap_;
    TwoDynamiteTapCombo twoDynamitesTap_;
    DynamiteWithLineBombTapCombo dynamiteWithLineBombTap_;
    TwoLineBombTapCombo twoLineBombsTap_;
    std::vector<Tile*> merged_;
};

}  // namespace Gemwick::Game::Common
