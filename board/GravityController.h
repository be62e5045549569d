#pragma once

#include "engine/Component.h"

namespace Gemwick::Game::Common {

// Marks the object that the board's falls belong to; it has no behaviour of its own.
class GravityController final : public engine::Component {};

}  // namespace Gemwick::Game::Common
