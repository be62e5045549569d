#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Game::UI {

// A section of the map: a marker without data. Its first child holds one slot marker per level
// button, in the order of the levels; a marker with a horizontal scale of -1 is mirrored, and a
// marker's own child, when it has one, marks where the wheel of fortune stands beside it.
class MapPartition : public engine::Component {};

// One level's place on a section (map units, from the section's centre).
struct MapSlot {
    engine::Vec2 position;
    bool mirrored = false;
    // The wheel's place beside the button, from the button.
    std::optional<engine::Vec2> wheel;
};

struct MapScenery {
    std::string sprite;
    engine::Vec2 position;
    float size = 100;
};

// The artwork of one section template: its ground, the winding path of stepping stones through
// its level slots, and the scenery beside the path. Every path enters at the middle of the
// section's bottom edge and leaves at the middle of its top edge, so any two sections join.
struct MapSectionTemplate {
    std::string name;
    engine::Color ground;
    std::vector<MapSlot> slots;
    std::vector<engine::Vec2> path;
    std::vector<MapScenery> scenery;
};

inline constexpr float kMapWidth = 1176.0f;
inline constexpr float kSectionHeight = 2048.0f;
// The child of a section with the scenery beside the map, shown on a screen wider than it.
inline constexpr const char* kMapSidesName = "Sides";

// The shipped templates, in the order the map repeats them.
const std::vector<MapSectionTemplate>& MapSectionTemplates();
// Builds an instance of template `index` under `parent`: the section pools' template.
engine::GameObject& BuildMapSection(engine::GameObject& parent, int index);

}  // namespace Gemwick::Game::UI
