/*
 * Turns a table of themes into map sections and builds any of them as a tree of widgets. On the
 * first request each theme runs through Make, which lays a sine path, puts the level slots on it
 * and scatters scenery with a seeded generator; the result is kept and shared from then on.
 * BuildMapSection only reads a finished template, so two instances of one index match. Coordinates
 * are map units from the section's centre with y upward: the bottom edge is at -1024, the top at
 * 1024.
 */
#include "flow/map/MapSections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace Gemwick::Game::UI {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfWidth = kMapWidth / 2;
constexpr float kHalfHeight = kSectionHeight / 2;
constexpr float kStoneSpacing = 46.0f;
constexpr float kStoneSize = 92.0f;
constexpr float kWheelOffset = 185.0f;
// Rows of the ground that blend into the next section's colour.
constexpr int kBlendRows = 8;
constexpr float kBlendHeight = 360.0f;
// The ground's width: the map and the sides of a screen up to 16:9 and beyond.
constexpr float kGroundWidth = kMapWidth * 4;

// What a theme scatters beside its path, with each item's size.
struct Theme {
    const char* name;
    engine::Color ground;
    std::vector<MapScenery> kinds;
    // The big pieces placed first (a pond, a house).
    std::vector<MapScenery> landmarks;
    int slots;
    float amplitude;
    // Half-turns of the path in one section: 2 makes an S, 3 an S and a half.
    int waves;
};

// A small fixed generator for the scenery, so each template looks the same on every run.
class Scatter {
public:
    // The product wraps as unsigned arithmetic does. The + 1 keeps seed 0 from giving a state of
    // 0, which the shifts and xors below could never leave.
    explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // One xorshift step, scaled to 0 up to 0.99999, so 1 never comes out. Each call advances the
    // state: adding, dropping or reordering a draw moves the scenery placed after it.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ % 100000u) / 100000.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

// The path's x at height y. u runs from 0 at the bottom edge to 1 at the top, and a whole number
// of waves brings the sine back to 0 at both, which is what lets sections join. With amplitude 300
// and 2 waves, y = -512 gives u = 0.25 and x = 300.
float PathX(const Theme& theme, float y) {
    const float u = (y + kHalfHeight) / kSectionHeight;
    return theme.amplitude * std::sin(kPi * static_cast<float>(theme.waves) * u);
}

float DistanceToPath(const std::vector<engine::Vec2>& path, engine::Vec2 p) {
    float best = 1e9f;
    for (const engine::Vec2& q : path) {
        const float dx = p.x - q.x;
        const float dy = p.y - q.y;
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

MapSectionTemplate Make(const Theme& theme, std::uint32_t seed) {
    MapSectionTemplate t;
    t.name = theme.name;
    t.ground = theme.ground;
    // Stepping stones at even steps along the curve.
    engine::Vec2 last{PathX(theme, -kHalfHeight), -kHalfHeight};
    t.path.push_back(last);
    // Climbs the curve 2 units at a time and drops a stone once the straight distance from the
    // last one reaches 46, so bends are covered as densely as steep stretches.
    for (float y = -kHalfHeight; y <= kHalfHeight; y += 2.0f) {
        const engine::Vec2 p{PathX(theme, y), y};
        if (std::hypot(p.x - last.x, p.y - last.y) >= kStoneSpacing) {
            t.path.push_back(p);
            last = p;
        }
    }
    // The level slots, evenly up the section on the path; the wheel stands on the outer side.
    for (int j = 0; j < theme.slots; ++j) {
        // Half a step stays free at both ends, so that buttons do not crowd where sections join.
        // With 8 slots the step is 256 and y runs from -896 to 896.
        const float y = -kHalfHeight + (static_cast<float>(j) + 0.5f) * kSectionHeight / static_cast<float>(theme.slots);
        MapSlot slot;
        slot.position = {PathX(theme, y), y};
        slot.mirrored = slot.position.x > 0;
        slot.wheel = engine::Vec2{slot.mirrored ? kWheelOffset : -kWheelOffset, 20};
        t.slots.push_back(slot);
    }
    std::vector<engine::Vec2> taken;
    for (const MapSlot& slot : t.slots) taken.push_back(slot.position + *slot.wheel);
    // Looks at t itself, so each accepted piece is an obstacle for the next candidate. The path
    // and the wheel places have to be complete before the first call.
    const auto fits = [&](engine::Vec2 p, float size) {
        if (std::fabs(p.x) + size / 2 > kHalfWidth - 6) return false;
        // Half the piece plus 95 keeps it off the stones and the slots on them: a pond of 420 has
        // to stay 305 from the nearest stone's centre.
        if (DistanceToPath(t.path, p) < size / 2 + 95) return false;
        for (const engine::Vec2& q : taken) {
            if (std::hypot(p.x - q.x, p.y - q.y) < size / 2 + 90) return false;
        }
        for (const MapScenery& other : t.scenery) {
            // Pieces may overlap a little: two of size 100 need 84 between their centres, not 100.
            if (std::hypot(p.x - other.position.x, p.y - other.position.y) < (size + other.size) * 0.42f) return false;
        }
        return true;
    };
    Scatter scatter(seed);
    for (const MapScenery& landmark : theme.landmarks) {
        // A landmark that finds no room in 400 tries is left out.
        for (int attempt = 0; attempt < 400; ++attempt) {
            const engine::Vec2 p{scatter.Range(-kHalfWidth, kHalfWidth), scatter.Range(-kHalfHeight + 150, kHalfHeight - 150)};
            if (fits(p, landmark.size)) {
                t.scenery.push_back({landmark.sprite, p, landmark.size});
                break;
            }
        }
    }
    // The limit of 26 includes the landmarks; the limit on attempts ends the loop when the section
    // is too full to take more.
    for (int attempt = 0; attempt < 900 && t.scenery.size() < 26; ++attempt) {
        const MapScenery& kind = theme.kinds[static_cast<std::size_t>(scatter.Next() * static_cast<float>(theme.kinds.size())) %
                                             theme.kinds.size()];
        const float size = kind.size * scatter.Range(0.8f, 1.15f);
        const engine::Vec2 p{scatter.Range(-kHalfWidth, kHalfWidth), scatter.Range(-kHalfHeight + size / 2, kHalfHeight - size / 2)};
        if (fits(p, size)) t.scenery.push_back({kind.sprite, p, size});
    }
    // Farther (higher) pieces first, so that nearer ones stand in front of them.
    std::stable_sort(t.scenery.begin(), t.scenery.end(),
                     [](const MapScenery& a, const MapScenery& b) { return a.position.y > b.position.y; });
    return t;
}

std::vector<MapSectionTemplate> MakeTemplates() {
    // Positions are left empty here since Make chooses them. A sprite listed twice is picked more
    // often: pines are 2 of the Forest's 5 kinds.
    const std::vector<Theme> themes = {
        {"Meadow", {0.45f, 0.78f, 0.35f, 1},
         {{"mapTree", {}, 190}, {"mapBush", {}, 120}, {"mapFlowerPink", {}, 60}, {"mapFlowerWhite", {}, 55}, {"mapRock", {}, 90}},
         {{"mapHouse", {}, 230}}, 10, 300, 2},
        {"Forest", {0.33f, 0.64f, 0.3f, 1},
         {{"mapPine", {}, 200}, {"mapPine", {}, 170}, {"mapTree", {}, 180}, {"mapBush", {}, 110}, {"mapRock", {}, 80}},
         {}, 9, 280, 3},
        {"Lake", {0.4f, 0.74f, 0.38f, 1},
         {{"mapTree", {}, 170}, {"mapFlowerWhite", {}, 55}, {"mapBush", {}, 110}, {"mapRock", {}, 85}},
         {{"mapPond", {}, 420}, {"mapPond", {}, 300}}, 11, 260, 2},
        {"Candy hills", {0.98f, 0.78f, 0.86f, 1},
         {{"mapCandyCane", {}, 170}, {"mapLollipopTree", {}, 170}, {"mapFlowerPink", {}, 65}},
         {{"mapHouseBlue", {}, 230}}, 10, 310, 3},
        {"Autumn", {0.66f, 0.74f, 0.32f, 1},
         {{"mapTreeAutumn", {}, 190}, {"mapBush", {}, 110}, {"mapRock", {}, 85}, {"mapFlowerWhite", {}, 50}},
         {{"mapHouse", {}, 220}}, 8, 300, 2},
        {"Desert", {0.94f, 0.84f, 0.56f, 1},
         {{"mapCactus", {}, 170}, {"mapRock", {}, 100}, {"mapCactus", {}, 130}},
         {}, 12, 290, 3},
        {"Snowfield", {0.9f, 0.95f, 1.0f, 1},
         {{"mapPineSnow", {}, 190}, {"mapSnowman", {}, 150}, {"mapRock", {}, 80}},
         {}, 10, 280, 2},
        {"Flower fields", {0.52f, 0.8f, 0.4f, 1},
         {{"mapFlowerPink", {}, 70}, {"mapFlowerWhite", {}, 65}, {"mapBush", {}, 110}, {"mapTree", {}, 170}},
         {{"mapHouseBlue", {}, 220}, {"mapPond", {}, 280}}, 9, 310, 3},
    };
    std::vector<MapSectionTemplate> templates;
    // The seed follows the index, so a theme inserted in the middle changes the layout of those
    // after it, while one added at the end leaves the others alone.
    for (std::size_t i = 0; i < themes.size(); ++i) templates.push_back(Make(themes[i], static_cast<std::uint32_t>(i + 11)));
    return templates;
}

engine::GameObject& Widget(engine::GameObject& parent, const char* name, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, position, size);
    return object;
}

void Picture(engine::GameObject& parent, const char* name, std::string sprite, engine::Vec2 position, engine::Vec2 size,
             engine::Color color = {}) {
    Widget(parent, name, position, size).AddComponent<engine::ui::Image>(std::move(sprite), color).raycastTarget = false;
}

}  // namespace

const std::vector<MapSectionTemplate>& MapSectionTemplates() {
    static const std::vector<MapSectionTemplate> templates = MakeTemplates();
    return templates;
}

engine::GameObject& BuildMapSection(engine::GameObject& parent, int index) {
    const std::vector<MapSectionTemplate>& templates = MapSectionTemplates();
    // Throws std::out_of_range for an index past the last template, and for a negative one too,
    // since the cast turns it into a huge number.
    const MapSectionTemplate& t = templates.at(static_cast<std::size_t>(index));
    const MapSectionTemplate& next = templates[(static_cast<std::size_t>(index) + 1) % templates.size()];
    engine::GameObject& section = Widget(parent, "MapPartition", {}, {kMapWidth, kSectionHeight});
    section.AddComponent<MapPartition>();

    // Made before any picture because the slots have to be the section's first child.
    engine::GameObject& slots = engine::ui::CreateWidget(section, "Slots");
    slots.GetComponent<engine::ui::RectTransform>()->Stretch();
    for (const MapSlot& slot : t.slots) {
        engine::GameObject& marker = Widget(slots, "Slot", slot.position, {10, 10});
        if (slot.mirrored) marker.transform().SetLocalScale({-1, 1, 1});
        if (slot.wheel) Widget(marker, "WheelSlot", *slot.wheel, {10, 10});
    }

    // The ground, blending at the top into the colour of the section above; it reaches past the
    // map's sides, under the scenery a wide screen shows there.
    const float plain = kSectionHeight - kBlendHeight;
    // The plain part is 1688 high and centred at -180. The extra unit of height makes neighbouring
    // strips overlap, so no hairline shows between them.
    Picture(section, "Ground", "", {0, -kHalfHeight + plain / 2}, {kGroundWidth, plain + 1}, t.ground);
    const float row = kBlendHeight / kBlendRows;
    for (int i = 0; i < kBlendRows; ++i) {
        // Taken at the middle of the row: the 8 rows, 45 high each, go from 0.0625 to 0.9375 of
        // the way to the next colour.
        const float share = (static_cast<float>(i) + 0.5f) / kBlendRows;
        const engine::Color c{engine::Lerp(t.ground.r, next.ground.r, share), engine::Lerp(t.ground.g, next.ground.g, share),
                              engine::Lerp(t.ground.b, next.ground.b, share), 1};
        Picture(section, "Ground", "", {0, -kHalfHeight + plain + row * (static_cast<float>(i) + 0.5f)}, {kGroundWidth, row + 1}, c);
    }
    for (const engine::Vec2& stone : t.path) Picture(section, "Path", "mapPath", stone, {kStoneSize, kStoneSize});
    for (const MapScenery& item : t.scenery) {
        Picture(section, "Scenery", item.sprite, item.position, {item.size, item.size});
    }
    // The scenery again on either side, for a screen wider than the map; hidden
    // until one is.
    engine::GameObject& sides = engine::ui::CreateWidget(section, kMapSidesName);
    sides.GetComponent<engine::ui::RectTransform>()->Stretch();
    for (const float side : {-1.0f, 1.0f}) {
        for (const MapScenery& item : t.scenery) {
            // Shifted by a whole map width, not mirrored: a tree at x = 300 appears again at -876
            // and 1476.
            const engine::Vec2 at{item.position.x + side * kMapWidth, item.position.y};
            Picture(sides, "Scenery", item.sprite, at, {item.size, item.size});
        }
    }
    sides.SetActive(false);
    return section;
}

}  // namespace Gemwick::Game::UI
