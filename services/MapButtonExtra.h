#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Enum.h"

namespace Gemwick::Game::UI {

// The extra a map level button may carry.
enum class SpecialButton {
    TreasureChest = 0,
    SpinWheel = 1,
};

}  // namespace Gemwick::Game::UI

template <>
struct engine::EnumNames<Gemwick::Game::UI::SpecialButton> {
    using E = Gemwick::Game::UI::SpecialButton;
    static constexpr std::string_view typeName = "SpecialButton";
    static constexpr std::array<std::pair<E, std::string_view>, 2> names{{
        {E::TreasureChest, "TreasureChest"},
        {E::SpinWheel, "SpinWheel"},
    }};
};
