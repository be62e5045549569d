/*
 * Paints the level map's pictures as layers of filled distance functions. PaintMapArt matches the
 * name and hands one painter function its colour; that function works in coordinates centred on
 * the picture, y upward, with shapes kept roughly between -1 and 1. Later fills cover earlier
 * ones, so the order of calls is part of each drawing. Distances are negative inside a shape:
 * std::min joins shapes, std::max intersects them, a negated distance cuts one out, and
 * subtracting or adding a number grows or shrinks the shape.
 */
#include "core/MapArt.h"

#include <algorithm>
#include <cmath>

namespace Gemwick::Core {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::paint;

// The larger dark shape goes down first and the body over it, so only a rim shows. A circle of
// radius 0.5 with the default outline is filled dark to 0.56, leaving a rim 0.06 wide.
void Outlined(Painter& painter, const Sdf& shape, Color base, float outline = 0.06f) {
    painter.Fill([&shape, outline](Vec2 p) { return shape(p) - outline; }, Shade(base, 0.5f));
    // The blend weight is 0 at y = -1, 0.5 at y = 0 and 1 at y = 1, so the body lightens towards
    // the top whatever the shape's own height.
    painter.Fill(shape, [base](Vec2 p) { return Mix(Shade(base, 0.82f), Lighten(base, 0.22f), Clamp01((p.y + 1) / 2)); });
}

void Gloss(Painter& painter, Vec2 c, float r) {
    painter.Fill([c, r](Vec2 p) { return Circle(p, c, r); }, Color{1, 1, 1, 0.35f});
}

void PaintTree(Painter& painter, Color leaves) {
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.6f}, {0.12f, 0.32f}, 0.05f); }, Color{0.45f, 0.28f, 0.14f, 1});
    // The three circles are joined before outlining; outlined one by one, they would show dark
    // rims inside the crown.
    Outlined(painter, [](Vec2 p) { return std::min({Circle(p, {0, 0.25f}, 0.5f), Circle(p, {-0.38f, -0.05f}, 0.38f),
                                                   Circle(p, {0.38f, -0.05f}, 0.38f)}); },
             leaves);
    Gloss(painter, {-0.18f, 0.45f}, 0.14f);
}

void PaintPine(Painter& painter, Color leaves) {
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.75f}, {0.1f, 0.2f}, 0.03f); }, Color{0.42f, 0.26f, 0.12f, 1});
    const auto v = std::vector<Vec2>{{-0.6f, -0.55f}, {0.6f, -0.55f}, {0, 0.95f}};
    Outlined(painter, [v](Vec2 p) { return Polygon(p, v); }, leaves, 0.05f);
}

void PaintBush(Painter& painter, Color base) {
    Outlined(painter, [](Vec2 p) { return std::min({Circle(p, {-0.4f, -0.2f}, 0.4f), Circle(p, {0.4f, -0.2f}, 0.4f),
                                                   Circle(p, {0, 0.1f}, 0.5f)}); },
             base);
    for (const Vec2 berry : {Vec2{-0.3f, 0.05f}, Vec2{0.25f, 0.2f}, Vec2{0.45f, -0.25f}}) {
        painter.Fill([berry](Vec2 p) { return Circle(p, berry, 0.09f); }, Color{0.95f, 0.25f, 0.35f, 1});
    }
}

void PaintRock(Painter& painter) {
    const auto v = std::vector<Vec2>{{-0.8f, -0.5f}, {-0.5f, 0.3f}, {0.1f, 0.55f}, {0.7f, 0.2f}, {0.85f, -0.5f}};
    // Subtracting 0.05 rounds the polygon's corners. Outlined then grows that result by its
    // default 0.06, so the rim ends 0.11 outside the listed points.
    Outlined(painter, [v](Vec2 p) { return Polygon(p, v) - 0.05f; }, Color{0.62f, 0.62f, 0.68f, 1});
}

void PaintFlower(Painter& painter, Color petals) {
    // Petal centres sit 72 degrees apart at 0.45 from the middle. With a radius of 0.34 neighbours
    // overlap, and the flower reaches out to 0.79.
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 5;
        const Vec2 c{std::cos(a) * 0.45f, std::sin(a) * 0.45f};
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.34f); }, petals);
    }
    // Petals stop 0.11 short of the middle (0.45 - 0.34), so this disc also covers the hole they
    // leave and has to come last.
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.28f); }, Color{1.0f, 0.85f, 0.2f, 1});
}

void PaintPond(Painter& painter) {
    // Stretching y by 1.7 before measuring flattens the circle into an ellipse: 0.92 to each side,
    // but only about 0.54 up and down.
    const auto shape = [](Vec2 p) { return Length(Vec2{p.x, p.y * 1.7f}) - 0.92f; };
    painter.Fill(shape, Color{0.55f, 0.42f, 0.25f, 1});
    // Adding 0.08 pulls the water in from the bank, to 0.84 at the sides. Because y is stretched,
    // the bank is thinner at the top and bottom, about 0.05.
    painter.Fill([&shape](Vec2 p) { return shape(p) + 0.08f; },
                 [](Vec2 p) { return Mix(Color{0.15f, 0.45f, 0.85f, 1}, Color{0.45f, 0.78f, 0.98f, 1}, Clamp01((p.y + 0.5f))); });
    painter.Fill([](Vec2 p) { return Box(p, {-0.25f, 0.15f}, {0.3f, 0.03f}, 0.03f); }, Color{1, 1, 1, 0.6f});
}

void PaintHouse(Painter& painter, Color roof) {
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.35f}, {0.6f, 0.45f}, 0.04f); }, Color{0.98f, 0.9f, 0.75f, 1});
    // The roof's base lies at y = 0.1, exactly where the wall ends (-0.35 + 0.45), so moving one
    // means moving the other.
    const auto v = std::vector<Vec2>{{-0.8f, 0.1f}, {0.8f, 0.1f}, {0, 0.85f}};
    Outlined(painter, [v](Vec2 p) { return Polygon(p, v); }, roof, 0.05f);
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.55f}, {0.15f, 0.25f}, 0.05f); }, Color{0.5f, 0.3f, 0.15f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {-0.35f, -0.25f}, {0.12f, 0.12f}, 0.02f); }, Color{0.5f, 0.8f, 1, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0.35f, -0.25f}, {0.12f, 0.12f}, 0.02f); }, Color{0.5f, 0.8f, 1, 1});
}

void PaintCandyCane(Painter& painter) {
    const auto shape = [](Vec2 p) {
        const float stick = Segment(p, {0.15f, -0.9f}, {0.15f, 0.35f}, 0.14f);
        // The absolute value turns the circle into a ring, here from 0.16 to 0.44 around its
        // centre.
        const float hook = std::fabs(Circle(p, {-0.15f, 0.35f}, 0.3f)) - 0.14f;
        // The max keeps only the ring's half above y = 0.35. Its right arm is centred on x = 0.15,
        // the stick's own x, so the two meet without a step.
        return std::min(stick, std::max(hook, -p.y + 0.35f));
    };
    painter.Fill([&shape](Vec2 p) { return shape(p) - 0.04f; }, Color{0.55f, 0.1f, 0.15f, 1});
    painter.Fill(shape, [](Vec2 p) {
        // Diagonal stripes repeat every 0.25 of x + y: a sum of 0.1 gives 0.4, red, and 0.2 gives
        // 0.8, white. Without the inner fabs, fmod would be negative for negative sums and that
        // whole side would turn red.
        const float band = std::fmod(std::fabs(p.x + p.y) * 4.0f, 1.0f);
        return band < 0.5f ? Color{0.95f, 0.2f, 0.25f, 1} : Color{1, 0.97f, 0.97f, 1};
    });
}

void PaintLollipopTree(Painter& painter, Color swirl) {
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.55f}, {0.06f, 0.4f}, 0.03f); }, Color{0.98f, 0.95f, 0.9f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {0, 0.3f}, 0.6f); }, Shade(swirl, 0.55f));
    painter.Fill([](Vec2 p) { return Circle(p, {0, 0.3f}, 0.54f); }, [swirl](Vec2 p) {
        const Vec2 d{p.x, p.y - 0.3f};
        // Adding the distance to the angle twists straight sectors into a spiral; at the rim the
        // twist is 0.54 * 9, about 4.9 radians. Doubling the angle below gives four alternating
        // arms and hides the jump of a full turn in atan2.
        const float a = std::atan2(d.y, d.x) + Length(d) * 9.0f;
        return std::sin(a * 2.0f) > 0 ? swirl : Color{1, 1, 1, 1};
    });
}

void PaintSnowman(Painter& painter) {
    // Head and body overlap between y = -0.07 and 0, so joining them gives one figure with a
    // single outline.
    Outlined(painter, [](Vec2 p) { return std::min(Circle(p, {0, -0.45f}, 0.45f), Circle(p, {0, 0.25f}, 0.32f)); },
             Color{0.97f, 0.98f, 1, 1}, 0.04f);
    painter.Fill([](Vec2 p) { return Circle(p, {-0.1f, 0.3f}, 0.05f); }, Color{0.1f, 0.1f, 0.15f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {0.1f, 0.3f}, 0.05f); }, Color{0.1f, 0.1f, 0.15f, 1});
    const auto nose = std::vector<Vec2>{{0, 0.22f}, {0, 0.14f}, {0.28f, 0.18f}};
    painter.Fill([nose](Vec2 p) { return Polygon(p, nose); }, Color{1, 0.55f, 0.1f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0, 0.58f}, {0.26f, 0.12f}, 0.03f); }, Color{0.2f, 0.2f, 0.3f, 1});
}

void PaintCactus(Painter& painter) {
    const auto shape = [](Vec2 p) {
        // A trunk and two bent arms. Each arm's level and upright limbs share an end point, and
        // the rounded ends close the elbow.
        return std::min({Segment(p, {0, -0.85f}, {0, 0.7f}, 0.2f), Segment(p, {-0.45f, 0.0f}, {-0.45f, 0.4f}, 0.13f),
                         Segment(p, {-0.45f, 0.0f}, {0, 0.0f}, 0.13f), Segment(p, {0.45f, -0.25f}, {0.45f, 0.25f}, 0.13f),
                         Segment(p, {0.45f, -0.25f}, {0, -0.25f}, 0.13f)});
    };
    Outlined(painter, shape, Color{0.3f, 0.68f, 0.35f, 1}, 0.05f);
}

void PaintPath(Painter& painter) {
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, Color{0.72f, 0.55f, 0.34f, 1});
    // Raised by 0.05, the top leaves more of the dark disc showing below (0.18) than above (0.08),
    // which reads as thickness.
    painter.Fill([](Vec2 p) { return Circle(p, {0, 0.05f}, 0.82f); },
                 [](Vec2 p) { return Mix(Color{0.93f, 0.8f, 0.58f, 1}, Color{0.99f, 0.9f, 0.72f, 1}, Clamp01((p.y + 1) / 2)); });
}

// The level buttons: a round candy disc with a glossy top; a locked one carries a padlock.
void PaintButton(Painter& painter, Color base, bool locked = false) {
    // The shadow reaches down to y = -0.98 and the outlined button only to -0.92, so a thin
    // crescent stays visible underneath.
    painter.Fill([](Vec2 p) { return Circle(p, {0, -0.06f}, 0.92f); }, Color{0, 0, 0, 0.25f});
    Outlined(painter, [](Vec2 p) { return Circle(p, {0, 0.02f}, 0.86f); }, base, 0.08f);
    // One disc minus a larger, lower one leaves a crescent; on the centre line it runs from y =
    // 0.55 to 0.72.
    painter.Fill([](Vec2 p) { return std::max(Circle(p, {0, 0.02f}, 0.7f), -Circle(p, {0, -0.25f}, 0.8f)); },
                 Color{1, 1, 1, 0.28f});
    if (!locked) return;
    const Color metal{0.38f, 0.36f, 0.42f, 1};
    // A full ring is enough for the shackle, because the lock's body, painted next, hides its
    // lower part.
    painter.Fill([](Vec2 p) { return std::fabs(Circle(p, {0, 0.12f}, 0.24f)) - 0.07f; }, metal);
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.2f}, {0.36f, 0.28f}, 0.06f); }, metal);
    painter.Fill([](Vec2 p) { return Circle(p, {0, -0.18f}, 0.07f); }, Color{0.85f, 0.85f, 0.9f, 1});
}

void PaintChest(Painter& painter) {
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.3f}, {0.85f, 0.5f}, 0.08f); }, Color{0.45f, 0.22f, 0.08f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.3f}, {0.78f, 0.43f}, 0.06f); }, Color{0.75f, 0.42f, 0.15f, 1});
    // The lid is a disc cut off below y = 0.2, the height at which the dark base ends. The lighter
    // lid is cut at 0.26, so a dark seam stays between lid and base.
    painter.Fill([](Vec2 p) { return std::max(Circle(p, {0, 0.05f}, 0.85f), -p.y + 0.2f); }, Color{0.45f, 0.22f, 0.08f, 1});
    painter.Fill([](Vec2 p) { return std::max(Circle(p, {0, 0.05f}, 0.78f), -p.y + 0.26f); }, Color{0.85f, 0.5f, 0.18f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.05f}, {0.9f, 0.08f}, 0.02f); }, Color{1.0f, 0.8f, 0.2f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.12f}, {0.14f, 0.18f}, 0.04f); }, Color{1.0f, 0.85f, 0.25f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {0, -0.12f}, 0.05f); }, Color{0.3f, 0.15f, 0.05f, 1});
}

void PaintWheel(Painter& painter) {
    const Color colors[] = {{0.95f, 0.25f, 0.3f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.3f, 0.7f, 0.95f, 1}, {0.4f, 0.85f, 0.4f, 1}};
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, Color{0.55f, 0.3f, 0.1f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.85f); }, [colors](Vec2 p) {
        // Adding pi moves the angle from -pi..pi to 0..2 pi, so the slice index cannot be
        // negative.
        const float a = std::atan2(p.y, p.x) + kPi;
        // Eight slices share four colours, so opposite slices match. A point at 100 degrees
        // becomes 280, falls in slice 6 and takes colors[2]. The remainder also brings an exact
        // full turn, slice 8, back to 0.
        const int slice = static_cast<int>(a / (kPi / 4)) % 4;
        return colors[slice];
    });
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.18f); }, Color{1.0f, 0.9f, 0.4f, 1});
    const auto pointer = std::vector<Vec2>{{-0.14f, 0.98f}, {0.14f, 0.98f}, {0, 0.7f}};
    painter.Fill([pointer](Vec2 p) { return Polygon(p, pointer); }, Color{1, 1, 1, 1});
}

}  // namespace

// Names must match in full, including case. An unknown name returns false before anything is
// painted, so the painter is left as it was.
bool PaintMapArt(Painter& painter, std::string_view n) {
    if (n == "mapTree") PaintTree(painter, Color{0.25f, 0.7f, 0.3f, 1});
    else if (n == "mapTreeAutumn") PaintTree(painter, Color{0.95f, 0.55f, 0.2f, 1});
    else if (n == "mapPine") PaintPine(painter, Color{0.15f, 0.52f, 0.32f, 1});
    else if (n == "mapPineSnow") PaintPine(painter, Color{0.85f, 0.93f, 0.98f, 1});
    else if (n == "mapBush") PaintBush(painter, Color{0.3f, 0.62f, 0.25f, 1});
    else if (n == "mapRock") PaintRock(painter);
    else if (n == "mapFlowerPink") PaintFlower(painter, Color{1.0f, 0.55f, 0.75f, 1});
    else if (n == "mapFlowerWhite") PaintFlower(painter, Color{1, 1, 1, 1});
    else if (n == "mapPond") PaintPond(painter);
    else if (n == "mapHouse") PaintHouse(painter, Color{0.85f, 0.25f, 0.3f, 1});
    else if (n == "mapHouseBlue") PaintHouse(painter, Color{0.3f, 0.45f, 0.85f, 1});
    else if (n == "mapCandyCane") PaintCandyCane(painter);
    else if (n == "mapLollipopTree") PaintLollipopTree(painter, Color{0.95f, 0.3f, 0.6f, 1});
    else if (n == "mapSnowman") PaintSnowman(painter);
    else if (n == "mapCactus") PaintCactus(painter);
    else if (n == "mapPath") PaintPath(painter);
    else if (n == "mapGlow") painter.Glow({}, 1.0f, Color{1.0f, 0.95f, 0.55f, 0.9f});
    else if (n == "mapButtonCurrent") PaintButton(painter, Color{0.2f, 0.6f, 1.0f, 1});
    else if (n == "mapButtonPlayed") PaintButton(painter, Color{1.0f, 0.45f, 0.7f, 1});
    else if (n == "mapButtonLocked") PaintButton(painter, Color{0.72f, 0.72f, 0.78f, 1}, true);
    else if (n == "mapChest") PaintChest(painter);
    else if (n == "mapWheel") PaintWheel(painter);
    else return false;
    return true;
}

}  // namespace Gemwick::Core
