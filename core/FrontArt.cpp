/*
 * Draws pictures from code as stacks of filled shapes, where a later Fill covers an earlier one.
 * Each shape is a distance function, negative inside: subtracting from it grows the shape, adding
 * shrinks it, and max keeps the overlap of two. Coordinates run from -1 to 1 with y upwards.
 * PaintFrontArt matches the exact name, hands the painter to one helper or fills it in place, and
 * leaves it untouched when it returns false, so a caller can try other names on it.
 */
#include "core/FrontArt.h"

#include <cmath>
#include <vector>

namespace Gemwick::Core {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::paint;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.82f, 0.3f, 1};

// A framed rounded panel with a light top, as the game's buttons are drawn.
void Panel(Painter& painter, Color base, float radius) {
    // The dark box fills the whole picture and the next one covers all but a rim, 0.07 wide at the
    // sides and 0.1 at top and bottom.
    painter.Fill([radius](Vec2 p) { return Box(p, {}, {1, 1}, radius); }, Shade(base, 0.55f));
    painter.Fill([radius](Vec2 p) { return Box(p, {}, {0.93f, 0.9f}, radius * 0.9f); },
                 [base](Vec2 p) { return Mix(Shade(base, 0.85f), Lighten(base, 0.25f), Clamp01((p.y + 1) / 2)); });
    painter.Fill([radius](Vec2 p) { return Box(p, {0, 0.55f}, {0.8f, 0.2f}, radius * 0.5f); }, kWhite, 0.18f);
}

// The gem of the logo: a cut stone with its facets, over a glow, with candies at its sides.
void PaintLogo(Painter& painter) {
    painter.Glow({0, 0.05f}, 1.0f, Color{1.0f, 0.85f, 0.4f, 0.55f});
    const std::vector<Vec2> stone = {{-0.62f, 0.32f}, {-0.32f, 0.62f}, {0.32f, 0.62f}, {0.62f, 0.32f}, {0.0f, -0.68f}};
    const Color rose{0.95f, 0.25f, 0.55f, 1};
    // The outline is grown by 0.03 and the face below shrunk by 0.02, which leaves a dark rim 0.05
    // wide.
    painter.Fill([stone](Vec2 p) { return Polygon(p, stone) - 0.03f; }, Shade(rose, 0.5f));
    // The gradient is fitted to the stone, not to the picture: y = -0.7 gives 0, the darkest rose,
    // and y = 0.6 gives 1, the lightest.
    painter.Fill([stone](Vec2 p) { return Polygon(p, stone) + 0.02f; },
                 [rose](Vec2 p) { return Mix(Shade(rose, 0.8f), Lighten(rose, 0.35f), Clamp01((p.y + 0.7f) / 1.3f)); });
    const std::vector<Vec2> table = {{-0.3f, 0.32f}, {-0.16f, 0.5f}, {0.16f, 0.5f}, {0.3f, 0.32f}};
    painter.Fill([table](Vec2 p) { return Polygon(p, table); }, Lighten(rose, 0.55f));
    // Each line runs from a lower corner of the pale facet towards the bottom tip, and stops at
    // -0.62 to stay inside the stone.
    for (const float x : {-0.3f, 0.3f}) {
        painter.Fill([x](Vec2 p) { return Segment(p, {x, 0.32f}, {0.0f, -0.62f}, 0.012f); }, kWhite, 0.5f);
    }
    painter.Fill([](Vec2 p) { return Segment(p, {-0.58f, 0.32f}, {0.58f, 0.32f}, 0.012f); }, kWhite, 0.5f);
    painter.Fill([](Vec2 p) { return Circle(p, {-0.2f, 0.42f}, 0.06f); }, kWhite, 0.9f);
    const Color candies[] = {{0.25f, 0.6f, 1.0f, 1}, {0.35f, 0.85f, 0.35f, 1}, {1.0f, 0.75f, 0.15f, 1}};
    // Paired by index with `candies`. The third candy sits above the stone: its lower edge at 0.84
    // - 0.17 = 0.67 just clears the outline's top at 0.65.
    const Vec2 places[] = {{-0.72f, -0.45f}, {0.72f, -0.45f}, {0.0f, 0.84f}};
    for (int i = 0; i < 3; ++i) {
        const Vec2 c = places[i];
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.17f); }, Shade(candies[i], 0.55f));
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.14f); }, candies[i]);
        painter.Fill([c](Vec2 p) { return Circle(p, {c.x - 0.05f, c.y + 0.05f}, 0.04f); }, kWhite, 0.8f);
    }
}

// The title screen's sky: deep violet to rose, with soft lights.
void PaintHomeBackground(Painter& painter) {
    // The box is larger than the picture, so none of its edges show.
    painter.Fill([](Vec2 p) { return Box(p, {}, {1.2f, 1.2f}, 0); },
                 [](Vec2 p) {
                     return Mix(Color{0.32f, 0.1f, 0.42f, 1}, Color{0.95f, 0.45f, 0.6f, 1}, Clamp01((p.y + 1) / 2));
                 });
    const Vec2 lights[] = {{-0.7f, 0.6f}, {0.6f, 0.8f}, {0.75f, -0.3f}, {-0.55f, -0.7f}, {0.1f, 0.2f}};
    const float sizes[] = {0.35f, 0.25f, 0.4f, 0.3f, 0.5f};
    for (int i = 0; i < 5; ++i) painter.Glow(lights[i], sizes[i], Color{1, 0.9f, 1, 0.22f});
}

// One diagonal stroke, from lower left to upper right. It marks the off state of both sound and
// music, and has to be painted last to lie over the icon.
void Cross(Painter& painter) {
    painter.Fill([](Vec2 p) { return Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.09f); }, Color{0.9f, 0.15f, 0.15f, 1});
}

// When off, the waves are left out and the stroke is painted over the bare speaker.
void PaintSound(Painter& painter, bool on) {
    const std::vector<Vec2> speaker = {{-0.6f, 0.2f}, {-0.3f, 0.2f}, {0.05f, 0.55f}, {0.05f, -0.55f}, {-0.3f, -0.2f},
                                       {-0.6f, -0.2f}};
    painter.Fill([speaker](Vec2 p) { return Polygon(p, speaker) - 0.03f; }, kWhite);
    if (!on) {
        Cross(painter);
        return;
    }
    // Taking abs of the circle's distance turns it into a ring 0.11 wide; the max with 0.15 - x
    // then keeps just the part right of x = 0.15, an arc facing away from the speaker.
    for (const float r : {0.3f, 0.52f}) {
        painter.Fill([r](Vec2 p) { return std::max(std::abs(Circle(p, {0.05f, 0}, r)) - 0.055f, 0.15f - p.x); }, kWhite);
    }
}

void PaintMusic(Painter& painter, bool on) {
    for (const Vec2 c : {Vec2{-0.35f, -0.45f}, Vec2{0.4f, -0.3f}}) {
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.2f); }, kWhite);
        // The stem stands at the right side of its note and rises 0.9 from the note's centre.
        painter.Fill([c](Vec2 p) { return Segment(p, {c.x + 0.16f, c.y}, {c.x + 0.16f, c.y + 0.9f}, 0.05f); }, kWhite);
    }
    // The beam's ends are the two stem tops written out: -0.35 + 0.16 = -0.19 and -0.45 + 0.9 =
    // 0.45 for the first. Moving a note means moving its end here too.
    painter.Fill([](Vec2 p) { return Segment(p, {-0.19f, 0.45f}, {0.56f, 0.6f}, 0.1f); }, kWhite);
    if (!on) Cross(painter);
}

void PaintGear(Painter& painter) {
    painter.Fill(
        [](Vec2 p) {
            const float angle = std::atan2(p.y, p.x);
            // The cosine passes 0.3 eight times a turn, which makes eight teeth. At angle 0 it is
            // 1 and the radius is 0.63; at 22.5 degrees it is -1 and the radius stays 0.55.
            const float teeth = 0.08f * (std::cos(angle * 8) > 0.3f ? 1.0f : 0.0f);
            // The second term cuts out a hole of radius 0.2, which is left unpainted.
            return std::max(Length(p) - (0.55f + teeth), 0.2f - Length(p));
        },
        kWhite);
}

void PaintRound(Painter& painter, Color base) {
    painter.Fill([](Vec2 p) { return Circle(p, {}, 1.0f); }, Shade(base, 0.55f));
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.9f); },
                 [base](Vec2 p) { return Mix(Shade(base, 0.85f), Lighten(base, 0.25f), Clamp01((p.y + 1) / 2)); });
}

}  // namespace

bool PaintFrontArt(Painter& painter, std::string_view n) {
    if (n == "logo") PaintLogo(painter);
    else if (n == "homeBackground") PaintHomeBackground(painter);
    else if (n == "soundOn" || n == "soundOff") PaintSound(painter, n == "soundOn");
    else if (n == "musicOn" || n == "musicOff") PaintMusic(painter, n == "musicOn");
    else if (n == "settingsIcon") PaintGear(painter);
    else if (n == "roundButton") PaintRound(painter, Color{0.95f, 0.55f, 0.15f, 1});
    else if (n == "buttonBlue") Panel(painter, Color{0.2f, 0.5f, 0.95f, 1}, 0.5f);
    else if (n == "buttonRed") Panel(painter, Color{0.9f, 0.25f, 0.25f, 1}, 0.5f);
    else if (n == "linkButton") painter.Fill([](Vec2 p) { return Box(p, {}, {1, 1}, 0.6f); }, Color{0.15f, 0.05f, 0.2f, 0.45f});
    else if (n == "rowButton") Panel(painter, Color{0.62f, 0.42f, 0.78f, 1}, 0.35f);
    else if (n == "rowButtonOn") Panel(painter, Color{0.95f, 0.65f, 0.2f, 1}, 0.35f);
    else if (n == "avatarFrame" || n == "avatarFrameOn") {
        // The frame colour fills the whole square and the opaque box after it covers the middle,
        // so a border of 0.12 is left. An avatar has to be drawn over this picture, not under it.
        painter.Fill([](Vec2 p) { return Box(p, {}, {1, 1}, 0.25f); }, n == "avatarFrameOn" ? kGold : Color{0.35f, 0.2f, 0.45f, 1});
        painter.Fill([](Vec2 p) { return Box(p, {}, {0.88f, 0.88f}, 0.2f); }, Color{0.85f, 0.75f, 0.95f, 1});
    } else if (n == "sliderTrackOn" || n == "sliderTrackOff") {
        const Color base = n == "sliderTrackOn" ? Color{0.3f, 0.8f, 0.35f, 1} : Color{0.5f, 0.45f, 0.55f, 1};
        // The corner radius equals the half height, here and in the fill below, which rounds the
        // ends fully. Both states share the shapes and differ in colour alone.
        painter.Fill([](Vec2 p) { return Box(p, {}, {1, 0.9f}, 0.9f); }, Shade(base, 0.6f));
        painter.Fill([](Vec2 p) { return Box(p, {}, {0.94f, 0.8f}, 0.8f); }, base);
    } else if (n == "sliderKnob") {
        painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, Color{0.8f, 0.8f, 0.85f, 1});
        painter.Fill([](Vec2 p) { return Circle(p, {}, 0.85f); }, kWhite);
    } else if (n == "textFieldBack") {
        painter.Fill([](Vec2 p) { return Box(p, {}, {1, 1}, 0.12f); }, Color{0.35f, 0.2f, 0.45f, 1});
        painter.Fill([](Vec2 p) { return Box(p, {}, {0.97f, 0.95f}, 0.1f); }, Color{0.98f, 0.96f, 1.0f, 1});
    } else {
        return false;
    }
    return true;
}

}  // namespace Gemwick::Core
