/*
 * Lists the praise words shown after a cascade and gives each the name that engine::EnumNames
 * looks up.
 */
#pragma once

#include "engine/Enum.h"

#include <array>
#include <string_view>
#include <utility>

namespace Gemwick::Game::UI {

// The praise shown after a cascade.
enum class ComplimentType {
    Good = 0,
    Super = 1,
    Yummy = 2,
};

}  // namespace Gemwick::Game::UI

// A new praise needs a row here too, and the array size 3 raised to match.
template <>
struct engine::EnumNames<Gemwick::Game::UI::ComplimentType> {
    using E = Gemwick::Game::UI::ComplimentType;
    static constexpr std::string_view typeName = "ComplimentType";
    static constexpr std::array<std::pair<E, std::string_view>, 3> names{{
        {E::Good, "Good"},
        {E::Super, "Super"},
        {E::Yummy, "Yummy"},
    }};
};
