/*
 * Paints reward pictures from signed-distance shapes: a point is inside where the distance is
 * negative, so subtracting a number grows a shape, adding one shrinks it, std::max intersects two,
 * and fabs(d) - w leaves a ring of half-width w. PaintRewardArt picks a helper by name, and the
 * helper fills shapes directly or through Body. Later fills cover earlier ones, so the order of
 * calls is part of each picture. Coordinates are centred on the origin with y pointing up.
 */
#include "core/RewardArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Gemwick::Core {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::paint;

// The wheel's segments, clockwise from the top: blue-dark, green, yellow, orange, pink, red,
// purple, blue-light.
constexpr std::array<Color, 8> kWheelColors = {
    Color{0.16f, 0.26f, 0.72f, 1}, Color{0.22f, 0.74f, 0.30f, 1}, Color{1.00f, 0.84f, 0.16f, 1},
    Color{1.00f, 0.55f, 0.12f, 1}, Color{1.00f, 0.52f, 0.76f, 1}, Color{0.92f, 0.20f, 0.25f, 1},
    Color{0.60f, 0.30f, 0.90f, 1}, Color{0.36f, 0.76f, 1.00f, 1},
};
constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};

// A shape with a dark rim, a top-lit fill and a soft shine.
void Body(Painter& painter, const Sdf& shape, Color base) {
    // The rim is the same shape grown by 0.05, so a shape passed in needs that much room around
    // it. The lambdas hold shape by reference and a caller's temporary lives only until Body
    // returns, so Fill must be done with them by then.
    painter.Fill([&shape](Vec2 p) { return shape(p) - 0.05f; }, Shade(base, 0.5f));
    // The gradient follows the picture's height, not the shape's own: y = -1 gives the dark end
    // and y = 1 the light end, so a small shape shows only a slice of it.
    painter.Fill(shape, [base](Vec2 p) { return Mix(Shade(base, 0.78f), Lighten(base, 0.25f), Clamp01((p.y + 1) / 2)); });
    // The shine is inset by 0.07 and kept to y >= 0 of the picture; a shape lying wholly below the
    // middle gets none.
    painter.Fill([&shape](Vec2 p) { return std::max(shape(p) + 0.07f, p.y < 0 ? 1.0f : -p.y * 0.2f); }, Color{1, 1, 1, 0.18f});
}

// Offsets and sizes are multiples of s around c, so one drawing serves both the full-size gift and
// the small one on the daily button.
void Gift(Painter& painter, Vec2 c, float s, bool open) {
    const Color red{0.9f, 0.2f, 0.3f, 1};
    const Color ribbon{1.0f, 0.85f, 0.25f, 1};
    if (open) {
        painter.Glow({c.x, c.y + 0.2f * s}, 0.9f * s, Color{1, 0.95f, 0.6f, 0.9f});
        for (int i = 0; i < 5; ++i) {
            // Five stars fan out evenly about straight up: 0.2, 0.35, 0.5, 0.65 and 0.8 of pi,
            // which is 36, 63, 90, 117 and 144 degrees.
            const float a = kPi * (0.2f + 0.15f * static_cast<float>(i));
            const Vec2 star{c.x + 0.6f * s * std::cos(a), c.y + 0.1f * s + 0.6f * s * std::sin(a)};
            const auto points = StarPoints(4, 0.12f * s, 0.04f * s, star);
            painter.Fill([points](Vec2 p) { return Polygon(p, points); }, Color{1, 1, 0.85f, 1});
        }
    }
    // The box, its ribbon, then the lid (lifted and tilted when open) and the bow.
    Body(painter, [c, s](Vec2 p) { return Box(p, {c.x, c.y - 0.3f * s}, {0.62f * s, 0.5f * s}, 0.06f * s); }, red);
    painter.Fill([c, s](Vec2 p) { return Box(p, {c.x, c.y - 0.3f * s}, {0.12f * s, 0.5f * s}, 0.0f); }, ribbon);
    // The box's top edge is at c.y + 0.2 s. The closed lid spans c.y + 0.12 s to c.y + 0.44 s, so
    // it overlaps the box and leaves no gap; opening moves it 0.25 s left and 0.27 s up. Ribbon
    // and bow are placed from lid, so they follow it.
    const Vec2 lid = open ? Vec2{c.x - 0.25f * s, c.y + 0.55f * s} : Vec2{c.x, c.y + 0.28f * s};
    Body(painter, [lid, s](Vec2 p) { return Box(p, lid, {0.72f * s, 0.16f * s}, 0.05f * s); }, Lighten(red, 0.1f));
    painter.Fill([lid, s](Vec2 p) { return Box(p, lid, {0.12f * s, 0.16f * s}, 0.0f); }, ribbon);
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 loop{lid.x + 0.22f * s * side, lid.y + 0.3f * s};
        painter.Fill([loop, s](Vec2 p) { return std::fabs(Circle(p, loop, 0.17f * s)) - 0.05f * s; }, ribbon);
    }
    painter.Fill([lid, s](Vec2 p) { return Circle(p, {lid.x, lid.y + 0.2f * s}, 0.09f * s); }, Shade(ribbon, 0.85f));
}

// look is 0 for locked, 1 for waiting and 2 for ready; any other value would get the ready badge
// without its glow.
void DailyButtonPicture(Painter& painter, int look) {
    const Color badge = look == 0 ? Color{0.45f, 0.45f, 0.52f, 1} : look == 1 ? Color{0.5f, 0.3f, 0.7f, 1} : Color{1.0f, 0.62f, 0.15f, 1};
    // Painted before the badge, whose rim reaches 0.91, so the light shows only around the
    // outside.
    if (look == 2) painter.Glow({}, 1.0f, Color{1, 0.9f, 0.4f, 0.9f});
    Body(painter, [](Vec2 p) { return Circle(p, {}, 0.86f); }, badge);
    Gift(painter, {0, 0.12f}, 0.62f, false);
    if (look == 0) {
        // A padlock over the gift.
        painter.Fill([](Vec2 p) { return std::max(std::fabs(Circle(p, {0.3f, -0.05f}, 0.2f)) - 0.06f, -p.y - 0.05f); },
                     Color{0.8f, 0.8f, 0.85f, 1});
        // The shackle is cut off at y = -0.05 and this body's rim reaches up to -0.03, so painting
        // the body second hides the cut ends.
        Body(painter, [](Vec2 p) { return Box(p, {0.3f, -0.3f}, {0.28f, 0.22f}, 0.05f); }, Color{0.85f, 0.65f, 0.2f, 1});
    }
}

// The dark square reaches 0.98 and the coloured one 0.92, which leaves a 0.06 border. The band
// reuses the inner square cut at y = 0.62, so its top corners stay rounded with the tile.
void Tile(Painter& painter, Color base) {
    painter.Fill([](Vec2 p) { return Box(p, {}, {0.98f, 0.98f}, 0.2f); }, Shade(base, 0.55f));
    painter.Fill([](Vec2 p) { return Box(p, {}, {0.92f, 0.92f}, 0.17f); },
                 [base](Vec2 p) { return Mix(Shade(base, 0.85f), Lighten(base, 0.2f), Clamp01((p.y + 1) / 2)); });
    // A lighter band at the top for the day's sign.
    painter.Fill([](Vec2 p) { return std::max(Box(p, {}, {0.92f, 0.92f}, 0.17f), 0.62f - p.y); }, Color{1, 1, 1, 0.16f});
}

int WheelSegment(Vec2 p) {
    // Clockwise from the top, each segment 45 degrees wide and centred on its direction.
    float turn = (kPi / 2 - std::atan2(p.y, p.x)) / (kPi / 4);
    // Adding 0.5 before the floor centres each segment on its direction. Straight right (1, 0)
    // gives turn 2 and index 2, yellow; straight left gives turn -2 and index -2, which the next
    // line wraps to 6, purple.
    int index = static_cast<int>(std::floor(turn + 0.5f));
    // C++ keeps the sign of the left operand in %, so 8 is added to bring negative indices into 0
    // to 7, the range kWheelColors can be indexed with.
    return ((index % 8) + 8) % 8;
}

void Wheel(Painter& painter) {
    // Three stacked discs form the rings: brown shows from 0.92 to 0.99, gold from 0.84 to 0.92,
    // and the segments fill the rest.
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.99f); }, Color{0.45f, 0.2f, 0.1f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.92f); }, kGold);
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.84f); }, [](Vec2 p) {
        const Color c = kWheelColors[static_cast<std::size_t>(WheelSegment(p))];
        return Mix(Shade(c, 0.85f), Lighten(c, 0.15f), Clamp01(Length(p) / 0.84f));
    });
    // White dividers between the segments and bulbs round the rim.
    for (int i = 0; i < 8; ++i) {
        // The half step puts each divider on a border between two segments: i = 0 gives 67.5
        // degrees, midway between segment 0 at 90 and segment 1 at 45.
        const float a = kPi / 2 - (static_cast<float>(i) + 0.5f) * kPi / 4;
        const Vec2 edge{0.84f * std::cos(a), 0.84f * std::sin(a)};
        painter.Fill([edge](Vec2 p) { return Segment(p, {}, edge, 0.012f); }, Color{1, 1, 1, 0.9f});
    }
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        // Radius 0.88 is the middle of the gold ring, and bulbs of radius 0.03 stay inside it.
        const Vec2 bulb{0.88f * std::cos(a), 0.88f * std::sin(a)};
        painter.Fill([bulb](Vec2 p) { return Circle(p, bulb, 0.03f); }, Color{1, 1, 0.9f, 1});
    }
}

void WheelHub(Painter& painter) {
    Body(painter, [](Vec2 p) { return Circle(p, {}, 0.9f); }, kGold);
    const auto star = StarPoints(5, 0.55f, 0.24f, {0, -0.03f});
    painter.Fill([star](Vec2 p) { return Polygon(p, star); }, Color{1, 1, 1, 0.9f});
}

// The light that runs round the wheel: a bright ring with a glow.
void WheelLight(Painter& painter) {
    painter.Glow({}, 1.0f, Color{1, 1, 0.8f, 0.85f});
    // The ring runs from 0.71 to 0.85, leaving its middle to the glow alone.
    painter.Fill([](Vec2 p) { return std::fabs(Circle(p, {}, 0.78f)) - 0.07f; }, Color{1, 1, 1, 1});
}

void WheelPointer(Painter& painter) {
    const std::vector<Vec2> arrow = {{-0.55f, 0.75f}, {0.55f, 0.75f}, {0, -0.85f}};
    // Taking 0.04 off the distance grows the downward triangle and rounds its corners.
    Body(painter, [arrow](Vec2 p) { return Polygon(p, arrow) - 0.04f; }, Color{0.92f, 0.2f, 0.25f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {0, 0.45f}, 0.14f); }, Color{1, 1, 1, 0.9f});
}

void Chest(Painter& painter, bool open) {
    const Color wood{0.62f, 0.36f, 0.16f, 1};
    if (open) {
        painter.Glow({0, 0.15f}, 0.95f, Color{1, 0.85f, 0.3f, 0.9f});
        // The lid stands open behind a heap of coins.
        Body(painter, [](Vec2 p) { return Box(p, {0, 0.45f}, {0.72f, 0.22f}, 0.12f); }, Shade(wood, 0.85f));
        // The lowest coins reach down to y = -0.18; the chest's front, painted later with its top
        // at -0.02, hides their lower parts so they seem to lie inside.
        for (Vec2 c : {Vec2{-0.35f, 0.02f}, Vec2{0.0f, 0.1f}, Vec2{0.35f, 0.02f}, Vec2{-0.15f, 0.2f}, Vec2{0.2f, 0.22f}}) {
            Body(painter, [c](Vec2 p) { return Circle(p, c, 0.2f); }, kGold);
        }
    } else {
        // The closed lid is a disc cut at y = -0.02, exactly the top edge of the front box, so the
        // two meet.
        Body(painter, [](Vec2 p) { return std::max(Circle(p, {0, -0.05f}, 0.78f), -p.y - 0.02f); }, wood);
    }
    Body(painter, [](Vec2 p) { return Box(p, {0, -0.4f}, {0.78f, 0.38f}, 0.08f); }, wood);
    for (float x : {-0.5f, 0.5f}) {
        painter.Fill([x](Vec2 p) { return Box(p, {x, -0.3f}, {0.08f, 0.5f}, 0.02f); }, kGold);
    }
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.05f}, {0.8f, 0.06f}, 0.02f); }, kGold);
    Body(painter, [](Vec2 p) { return Box(p, {0, -0.18f}, {0.13f, 0.15f}, 0.04f); }, kGold);
}

}  // namespace

// Names match exactly, and an unknown name returns false before anything is painted.
bool PaintRewardArt(std::string_view name, Painter& painter) {
    if (name == "dailyLocked") DailyButtonPicture(painter, 0);
    else if (name == "dailyWaiting") DailyButtonPicture(painter, 1);
    else if (name == "dailyReady") DailyButtonPicture(painter, 2);
    else if (name == "dailyTile") Tile(painter, Color{0.55f, 0.38f, 0.78f, 1});
    else if (name == "dailyTileToday") Tile(painter, Color{1.0f, 0.66f, 0.2f, 1});
    else if (name == "giftBox") Gift(painter, {0, -0.05f}, 1.0f, false);
    else if (name == "giftOpen") Gift(painter, {0, -0.05f}, 1.0f, true);
    else if (name == "wheel") Wheel(painter);
    else if (name == "wheelHub") WheelHub(painter);
    else if (name == "wheelPointer") WheelPointer(painter);
    else if (name == "wheelLight") WheelLight(painter);
    else if (name == "chest") Chest(painter, false);
    else if (name == "chestOpen") Chest(painter, true);
    else return false;
    return true;
}

}  // namespace Gemwick::Core
