#pragma once

// The enumerations of the board. The numeric values index per-colour and per-kind tables and are
// part of the data: never renumber them. Their names are the names used in level files.

#include "engine/Enum.h"

#include <array>
#include <string_view>
#include <utility>

namespace Gemwick::Game::Common {

// The six candy colours; the values index the per-colour tables of pools and effects.
enum class CandyColor {
    Blue = 0,
    Green = 1,
    Orange = 2,
    Purple = 3,
    Red = 4,
    Yellow = 5,
};

// A plain candy of a level cell: one of the colours, or a colour drawn when the level loads.
enum class CandyType {
    BlueCandy = 0,
    GreenCandy = 1,
    OrangeCandy = 2,
    PurpleCandy = 3,
    RedCandy = 4,
    YellowCandy = 5,
    RandomCandy = 6,
};

// A striped, wrapped or colour-bomb candy of a level cell. Each group of six runs in CandyColor
// order, so the value mod 6 is the colour (see GetSpecialCandyColor).
enum class SpecialCandyType {
    BlueCandyHorizontalStriped = 0,
    GreenCandyHorizontalStriped = 1,
    OrangeCandyHorizontalStriped = 2,
    PurpleCandyHorizontalStriped = 3,
    RedCandyHorizontalStriped = 4,
    YellowCandyHorizontalStriped = 5,
    BlueCandyVerticalStriped = 6,
    GreenCandyVerticalStriped = 7,
    OrangeCandyVerticalStriped = 8,
    PurpleCandyVerticalStriped = 9,
    RedCandyVerticalStriped = 10,
    YellowCandyVerticalStriped = 11,
    BlueCandyWrapped = 12,
    GreenCandyWrapped = 13,
    OrangeCandyWrapped = 14,
    PurpleCandyWrapped = 15,
    RedCandyWrapped = 16,
    YellowCandyWrapped = 17,
    ColorBomb = 18,
};

// The blockers.
enum class SpecialBlockType {
    Marshmallow = 0,
    Chocolate = 1,
    Unbreakable = 2,
};

// The layer under or over a cell's tile: honey and syrup lie under it, ice over it. Syrup2 takes
// two hits: the first leaves Syrup1.
enum class ElementType {
    None = 0,
    Honey = 1,
    Ice = 2,
    Syrup1 = 3,
    Syrup2 = 4,
};

// Collectables fall to the bottom row and are collected there.
enum class CollectableType {
    Cherry = 0,
    Watermelon = 1,
};

// The four in-level boosters.
enum class BoosterType {
    Lollipop = 0,
    Bomb = 1,
    Switch = 2,
    ColorBomb = 3,
};

// Whether a level counts moves or seconds.
enum class LimitType {
    Moves = 0,
    Time = 1,
};

// What the moves left at the end of a won level turn into.
enum class AwardedSpecialCandyType {
    Striped = 0,
    Wrapped = 1,
};

enum class StripeDirection {
    Horizontal = 0,
    Vertical = 1,
};

enum class MatchType {
    Horizontal = 0,
    Vertical = 1,
    TShaped = 2,
    LShaped = 3,
    Square = 4,
};

// The kinds of tile a score override can name.
enum class TileScoreType {
    NormalCandy = 0,
    SpecialCandy = 1,
    SpecialBlock = 2,
    Collectable = 3,
};

// The shape of a special candy, without its colour.
enum class SpecialCandyGroup {
    HorizontalStriped = 0,
    VerticalStriped = 1,
    Wrapped = 2,
    ColorBomb = 3,
};

constexpr SpecialCandyGroup GetSpecialCandyGroup(SpecialCandyType type) {
    return static_cast<SpecialCandyGroup>(static_cast<int>(type) / 6);
}

// The colour of a striped or wrapped candy: its value mod 6. A colour bomb has no colour of its
// own; this gives Blue for it, so look at the group first.
constexpr CandyColor GetSpecialCandyColor(SpecialCandyType type) {
    return static_cast<CandyColor>(static_cast<int>(type) % 6);
}

// The striped or wrapped candy of a colour; ColorBomb for the colour-bomb group, whatever the colour.
constexpr SpecialCandyType MakeSpecialCandyType(SpecialCandyGroup group, CandyColor color) {
    if (group == SpecialCandyGroup::ColorBomb) {
        return SpecialCandyType::ColorBomb;
    }
    return static_cast<SpecialCandyType>(static_cast<int>(group) * 6 + static_cast<int>(color));
}

// The colour of a fixed-colour CandyType; RandomCandy has none and gives Blue, so test it first.
constexpr CandyColor GetCandyColor(CandyType type) {
    return type == CandyType::RandomCandy ? CandyColor::Blue : static_cast<CandyColor>(static_cast<int>(type));
}

}  // namespace Gemwick::Game::Common

template <>
struct engine::EnumNames<Gemwick::Game::Common::CandyColor> {
    using E = Gemwick::Game::Common::CandyColor;
    static constexpr std::string_view typeName = "CandyColor";
    static constexpr std::array<std::pair<E, std::string_view>, 6> names{{
        {E::Blue, "Blue"},
        {E::Green, "Green"},
        {E::Orange, "Orange"},
        {E::Purple, "Purple"},
        {E::Red, "Red"},
        {E::Yellow, "Yellow"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::CandyType> {
    using E = Gemwick::Game::Common::CandyType;
    static constexpr std::string_view typeName = "CandyType";
    static constexpr std::array<std::pair<E, std::string_view>, 7> names{{
        {E::BlueCandy, "BlueCandy"},
        {E::GreenCandy, "GreenCandy"},
        {E::OrangeCandy, "OrangeCandy"},
        {E::PurpleCandy, "PurpleCandy"},
        {E::RedCandy, "RedCandy"},
        {E::YellowCandy, "YellowCandy"},
        {E::RandomCandy, "RandomCandy"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::SpecialCandyType> {
    using E = Gemwick::Game::Common::SpecialCandyType;
    static constexpr std::string_view typeName = "SpecialCandyType";
    static constexpr std::array<std::pair<E, std::string_view>, 19> names{{
        {E::BlueCandyHorizontalStriped, "BlueCandyHorizontalStriped"},
        {E::GreenCandyHorizontalStriped, "GreenCandyHorizontalStriped"},
        {E::OrangeCandyHorizontalStriped, "OrangeCandyHorizontalStriped"},
        {E::PurpleCandyHorizontalStriped, "PurpleCandyHorizontalStriped"},
        {E::RedCandyHorizontalStriped, "RedCandyHorizontalStriped"},
        {E::YellowCandyHorizontalStriped, "YellowCandyHorizontalStriped"},
        {E::BlueCandyVerticalStriped, "BlueCandyVerticalStriped"},
        {E::GreenCandyVerticalStriped, "GreenCandyVerticalStriped"},
        {E::OrangeCandyVerticalStriped, "OrangeCandyVerticalStriped"},
        {E::PurpleCandyVerticalStriped, "PurpleCandyVerticalStriped"},
        {E::RedCandyVerticalStriped, "RedCandyVerticalStriped"},
        {E::YellowCandyVerticalStriped, "YellowCandyVerticalStriped"},
        {E::BlueCandyWrapped, "BlueCandyWrapped"},
        {E::GreenCandyWrapped, "GreenCandyWrapped"},
        {E::OrangeCandyWrapped, "OrangeCandyWrapped"},
        {E::PurpleCandyWrapped, "PurpleCandyWrapped"},
        {E::RedCandyWrapped, "RedCandyWrapped"},
        {E::YellowCandyWrapped, "YellowCandyWrapped"},
        {E::ColorBomb, "ColorBomb"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::SpecialBlockType> {
    using E = Gemwick::Game::Common::SpecialBlockType;
    static constexpr std::string_view typeName = "SpecialBlockType";
    static constexpr std::array<std::pair<E, std::string_view>, 3> names{{
        {E::Marshmallow, "Marshmallow"},
        {E::Chocolate, "Chocolate"},
        {E::Unbreakable, "Unbreakable"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::ElementType> {
    using E = Gemwick::Game::Common::ElementType;
    static constexpr std::string_view typeName = "ElementType";
    static constexpr std::array<std::pair<E, std::string_view>, 5> names{{
        {E::None, "None"},
        {E::Honey, "Honey"},
        {E::Ice, "Ice"},
        {E::Syrup1, "Syrup1"},
        {E::Syrup2, "Syrup2"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::CollectableType> {
    using E = Gemwick::Game::Common::CollectableType;
    static constexpr std::string_view typeName = "CollectableType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> names{{
        {E::Cherry, "Cherry"},
        {E::Watermelon, "Watermelon"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::BoosterType> {
    using E = Gemwick::Game::Common::BoosterType;
    static constexpr std::string_view typeName = "BoosterType";
    static constexpr std::array<std::pair<E, std::string_view>, 4> names{{
        {E::Lollipop, "Lollipop"},
        {E::Bomb, "Bomb"},
        {E::Switch, "Switch"},
        {E::ColorBomb, "ColorBomb"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::LimitType> {
    using E = Gemwick::Game::Common::LimitType;
    static constexpr std::string_view typeName = "LimitType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> names{{
        {E::Moves, "Moves"},
        {E::Time, "Time"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::AwardedSpecialCandyType> {
    using E = Gemwick::Game::Common::AwardedSpecialCandyType;
    static constexpr std::string_view typeName = "AwardedSpecialCandyType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> names{{
        {E::Striped, "Striped"},
        {E::Wrapped, "Wrapped"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::StripeDirection> {
    using E = Gemwick::Game::Common::StripeDirection;
    static constexpr std::string_view typeName = "StripeDirection";
    static constexpr std::array<std::pair<E, std::string_view>, 2> names{{
        {E::Horizontal, "Horizontal"},
        {E::Vertical, "Vertical"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::MatchType> {
    using E = Gemwick::Game::Common::MatchType;
    static constexpr std::string_view typeName = "MatchType";
    static constexpr std::array<std::pair<E, std::string_view>, 5> names{{
        {E::Horizontal, "Horizontal"},
        {E::Vertical, "Vertical"},
        {E::TShaped, "TShaped"},
        {E::LShaped, "LShaped"},
        {E::Square, "Square"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::TileScoreType> {
    using E = Gemwick::Game::Common::TileScoreType;
    static constexpr std::string_view typeName = "TileScoreType";
    static constexpr std::array<std::pair<E, std::string_view>, 4> names{{
        {E::NormalCandy, "NormalCandy"},
        {E::SpecialCandy, "SpecialCandy"},
        {E::SpecialBlock, "SpecialBlock"},
        {E::Collectable, "Collectable"},
    }};
};

template <>
struct engine::EnumNames<Gemwick::Game::Common::SpecialCandyGroup> {
    using E = Gemwick::Game::Common::SpecialCandyGroup;
    static constexpr std::string_view typeName = "SpecialCandyGroup";
    static constexpr std::array<std::pair<E, std::string_view>, 4> names{{
        {E::HorizontalStriped, "HorizontalStriped"},
        {E::VerticalStriped, "VerticalStriped"},
        {E::Wrapped, "Wrapped"},
        {E::ColorBomb, "ColorBomb"},
    }};
};
