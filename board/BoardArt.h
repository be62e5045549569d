#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "records/Enums.h"
#include "core/ObjectPool.h"

namespace Gemwick::Game::Common {

// The board's own templates for its tiles, layers and effects. Every tile is a square sprite
// of kTileSize world units with a collider of the same size and the tag "Tile".
namespace BoardArt {

inline constexpr float kTileSize = 1.0f;

// Sorting orders: backgrounds under the layers under the tiles.
inline constexpr int kBackgroundOrder = -2;
inline constexpr int kUnderLayerOrder = -1;
inline constexpr int kTileOrder = 0;
inline constexpr int kOverLayerOrder = 1;
inline constexpr int kEffectOrder = 5;

std::string ColorWord(CandyColor color);  // "blue", "green", …

Core::Template Candy(CandyColor color);
Core::Template Striped(CandyColor color, StripeDirection direction);
Core::Template Wrapped(CandyColor color);
Core::Template ColorBombCandy();
Core::Template TapColorBombCandy();
Core::Template LineBomb(StripeDirection direction);
Core::Template Dynamite();
// A drone; with a colour, the drone of that colour.
Core::Template Drone(std::optional<CandyColor> color);
Core::Template Element(ElementType element);
Core::Template Block(SpecialBlockType block);
Core::Template CollectableOf(CollectableType type);
Core::Template Background(bool light);
// A pooled effect that plays its particles and returns after `seconds`; without `autoKill`
// whoever takes it sends it back.
Core::Template Effect(std::string sprite, float seconds, int particles, bool autoKill = true);
// A one-off effect: a named sprite with bursts of particles, the first of `particles` sparks
// over `seconds`, then one ring of sparks for each further entry of `rings`.
Core::Template BigEffect(std::string sprite, float seconds, int particles, std::initializer_list<int> rings = {});

}  // namespace BoardArt

}  // namespace Gemwick::Game::Common
