/*
 * Draws the game's pictures in code: a resource name goes into GameArt::Paint, which tidies it,
 * picks a painter function by name and returns the finished picture. Shapes are signed distance
 * functions, negative inside and positive outside, on a square of about -1 to 1 with y pointing
 * up. Each painter lays fills over one another from back to front, so the order of its calls
 * decides what covers what. Candies, bombs, bursts and sparks share one colour index from 0 to 5,
 * found from the colour word that starts a name. PaintFrontArt is asked before the names listed
 * here, PaintMapArt and PaintRewardArt after them, and a name that none of them knows gets a plain
 * marked disc.
 */
#include "core/GameArt.h"

#include "core/MapArt.h"
#include "core/RewardArt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "core/FrontArt.h"

namespace Gemwick::Core {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::paint;

// The position of a word is the colour index used by kCandyColors and by the cases of CandyShape,
// so the three must keep the same order. No word is the beginning of another, so a name can match
// only one of them.
constexpr std::array<const char*, 6> kColorWords = {"blue", "green", "orange", "purple", "red", "yellow"};
// One base colour for each entry of kColorWords; painters derive the outline, gradient and lighter
// tones from it.
constexpr std::array<Color, 6> kCandyColors = {
    Color{0.18f, 0.50f, 1.00f, 1}, Color{0.22f, 0.80f, 0.28f, 1}, Color{1.00f, 0.55f, 0.08f, 1},
    Color{0.66f, 0.30f, 0.92f, 1}, Color{0.95f, 0.18f, 0.24f, 1}, Color{1.00f, 0.86f, 0.12f, 1},
};

// The colour word at the start of a name, as its index; -1 without one.
int ColorIndex(std::string_view name) {
    // The match respects case and looks only at the beginning: "blueCandy" gives 0, "yellowDrone"
    // gives 5, and "BlueCandy" gives -1. That is why Paint lowers the first letter before it asks.
    for (std::size_t i = 0; i < kColorWords.size(); ++i) {
        if (name.starts_with(kColorWords[i])) return static_cast<int>(i);
    }
    // Callers must test for -1 before they index a table, because the cast to size_t would turn it
    // into a huge number.
    return -1;
}

// The candy shape of each colour, so that colours are told apart without seeing them.
Sdf CandyShape(int color, float scale) {
    // The index is expected to be 0 to 5; the default case serves 5, the star. Scale shrinks the
    // radii, offsets and roundings together, so the small candy inside a wrapper keeps its
    // proportions.
    switch (color) {
        case 0: return [scale](Vec2 p) { return Circle(p, {}, 0.78f * scale); };
        case 1: return [scale](Vec2 p) { return Box(p, {}, {0.70f * scale, 0.70f * scale}, 0.2f * scale); };
        case 2: {
            // The corner points are computed once here and captured by value, since the returned
            // function outlives this call. Subtracting a constant from the distance moves the edge
            // outwards by that much, which also rounds the corners.
            const auto v = Regular(6, 0.84f * scale, 0);
            return [v, scale](Vec2 p) { return Polygon(p, v) - 0.06f * scale; };
        }
        case 3: {
            const auto v = Regular(3, 0.92f * scale, kPi / 2, {0, -0.12f * scale});
            return [v, scale](Vec2 p) { return Polygon(p, v) - 0.08f * scale; };
        }
        case 4: {
            const auto v = Regular(4, 0.86f * scale, kPi / 2);
            return [v, scale](Vec2 p) { return Polygon(p, v) - 0.06f * scale; };
        }
        default: {
            const auto v = StarPoints(5, 0.95f * scale, 0.45f * scale, {0, -0.04f * scale});
            return [v, scale](Vec2 p) { return Polygon(p, v) - 0.05f * scale; };
        }
    }
}

// Body with an outline, a top-lit gradient and a glossy highlight.
void PaintBody(Painter& painter, const Sdf& shape, Color base) {
    // The outline is the same shape grown by 0.06 and painted first; the body then covers all but
    // that rim. A body therefore needs 0.06 of room beyond its own edge. The lambdas hold the
    // shape by reference, so they are valid only while this call runs.
    const Color dark = Shade(base, 0.55f);
    painter.Fill([&shape](Vec2 p) { return shape(p) - 0.06f; }, dark);
    // The gradient follows the height in the picture, not in the shape: y = -1 gives the darker
    // tone, y = 1 the lighter one, and y = 0 an equal mix. A small body near the top is thus
    // lighter overall than one near the bottom.
    painter.Fill(shape, [base](Vec2 p) { return Mix(Shade(base, 0.8f), Lighten(base, 0.25f), Clamp01((p.y + 1) / 2)); });
    // The maximum of two distances is their intersection. Adding 0.08 pulls the shape's edge
    // inwards, so the gloss stays that far inside the body, whatever its form.
    painter.Fill([&shape](Vec2 p) { return std::max(shape(p) + 0.08f, Circle(p, {-0.25f, 0.3f}, 0.42f)); },
                 Color{1, 1, 1, 0.35f});
    painter.Fill([](Vec2 p) { return Circle(p, {-0.3f, 0.38f}, 0.12f); }, Color{1, 1, 1, 0.8f});
}

// The colour must be a real index, as nothing is checked here; Paint calls this only after its
// test for color >= 0.
void PaintCandy(Painter& painter, int color) { PaintBody(painter, CandyShape(color, 1), kCandyColors[static_cast<std::size_t>(color)]); }

void PaintStriped(Painter& painter, int color, bool horizontal) {
    const Sdf shape = CandyShape(color, 1);
    PaintBody(painter, shape, kCandyColors[static_cast<std::size_t>(color)]);
    painter.Fill(
        [&shape, horizontal](Vec2 p) {
            // Stripes that run horizontally repeat along y, hence the swap that looks reversed.
            const float t = horizontal ? p.y : p.x;
            // A band repeats every 0.5 and is 0.18 wide. Adding 10.125 keeps the argument of fmod
            // positive across the picture and sets the phase: t = 0.125 leaves a remainder of 0.25
            // and a distance of -0.09, the middle of a stripe, while t = 0.375 leaves 0 and a
            // distance of 0.16, between stripes. The middles fall at -0.875, -0.375, 0.125 and
            // 0.625.
            const float band = std::fabs(std::fmod(t + 10.125f, 0.5f) - 0.25f) - 0.09f;
            // The stripes end 0.1 inside the candy's edge, so the coloured rim and the outline
            // stay visible around them.
            return std::max(shape(p) + 0.1f, band);
        },
        Color{1, 1, 1, 0.9f});
}

void PaintWrapped(Painter& painter, int color) {
    const Color base = kCandyColors[static_cast<std::size_t>(color)];
    // The wrapper's twists either side, then a glossy square wrapper round a smaller candy.
    for (float side : {-1.0f, 1.0f}) {
        // The inner point at 0.55 lies under the wrapper, which reaches 0.66 and is painted
        // afterwards, so the twist seems to come out from behind it. Multiplying x by side mirrors
        // the triangle.
        const std::vector<Vec2> twist = {{0.55f * side, 0}, {0.98f * side, 0.42f}, {0.98f * side, -0.42f}};
        painter.Fill([twist](Vec2 p) { return Polygon(p, twist) - 0.02f; }, Lighten(base, 0.3f));
    }
    PaintBody(painter, [](Vec2 p) { return Box(p, {}, {0.66f, 0.66f}, 0.22f); }, Lighten(base, 0.35f));
    PaintBody(painter, CandyShape(color, 0.6f), base);
    // The absolute value of a distance, less a half thickness, turns a filled shape into a line
    // along its edge, here 0.07 wide. It is painted last so that the rim lies over the candy and
    // the wrapper alike. The rings further down are made the same way.
    painter.Fill([](Vec2 p) { return std::fabs(Box(p, {}, {0.66f, 0.66f}, 0.22f)) - 0.035f; }, Color{1, 1, 1, 0.85f});
}

void PaintColorBomb(Painter& painter, bool tap) {
    const Color body = tap ? Color{0.35f, 0.22f, 0.5f, 1} : Color{0.32f, 0.18f, 0.1f, 1};
    PaintBody(painter, [](Vec2 p) { return Circle(p, {}, 0.8f); }, body);
    // Twelve dots at steps of 30 degrees take the six colours twice, so equal colours face each
    // other: dots 1 and 7 are both green, at 30 and 210 degrees.
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 12.0f;
        const Vec2 c{0.5f * std::cos(a), 0.5f * std::sin(a)};
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.11f); }, kCandyColors[static_cast<std::size_t>(i % 6)]);
    }
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.18f); }, Color{1, 1, 1, 0.9f});
}

void PaintLineBomb(Painter& painter, bool horizontal) {
    // The vertical bomb swaps the coordinates of the sampled point instead of having shapes of its
    // own. Every part must go through turn, or it would stay horizontal while the rest is upright.
    const auto turn = [horizontal](Vec2 p) { return horizontal ? p : Vec2{p.y, p.x}; };
    PaintBody(painter, [turn](Vec2 p) { return Box(turn(p), {}, {0.85f, 0.42f}, 0.4f); }, Color{0.2f, 0.55f, 0.75f, 1});
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<Vec2> arrow = {{0.75f * side, 0}, {0.35f * side, 0.25f}, {0.35f * side, -0.25f}};
        painter.Fill([turn, arrow](Vec2 p) { return Polygon(turn(p), arrow); }, Color{1, 1, 1, 0.95f});
    }
    painter.Fill([turn](Vec2 p) { return Box(turn(p), {}, {0.3f, 0.07f}, 0.05f); }, Color{1, 1, 1, 0.95f});
}

void PaintDynamite(Painter& painter) {
    // The fuse starts at y = 0.55, just below the top of the stick at 0.58, and is painted before
    // it, so its lower end is hidden and the two look joined.
    painter.Fill([](Vec2 p) { return Segment(p, {0.1f, 0.55f}, {0.35f, 0.85f}, 0.05f); }, Color{0.3f, 0.2f, 0.1f, 1});
    painter.Glow({0.38f, 0.88f}, 0.22f, Color{1, 0.8f, 0.2f, 1});
    PaintBody(painter, [](Vec2 p) { return Box(p, {0, -0.1f}, {0.42f, 0.68f}, 0.18f); }, Color{0.85f, 0.15f, 0.12f, 1});
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.1f}, {0.44f, 0.08f}, 0.02f); }, Color{0.95f, 0.85f, 0.4f, 1});
}

void PaintDrone(Painter& painter, int color) {
    // A negative colour means the drone without a colour and gives it a grey body. The test has to
    // come before the table is indexed.
    const Color body = color >= 0 ? kCandyColors[static_cast<std::size_t>(color)] : Color{0.6f, 0.65f, 0.7f, 1};
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            // The arms start in the centre and are covered there by the body, which is painted
            // last. Each rotor ring reaches 0.58 + 0.28 + 0.04 = 0.90, so it stays inside the
            // picture.
            painter.Fill([sx, sy](Vec2 p) { return Segment(p, {}, {0.55f * sx, 0.55f * sy}, 0.07f); }, Color{0.25f, 0.25f, 0.3f, 1});
            painter.Fill([sx, sy](Vec2 p) { return std::fabs(Circle(p, {0.58f * sx, 0.58f * sy}, 0.28f)) - 0.04f; },
                         Color{0.9f, 0.9f, 0.95f, 0.9f});
        }
    }
    PaintBody(painter, [](Vec2 p) { return Circle(p, {}, 0.36f); }, body);
}

// The common base of honey, ice and syrup. Alpha below 1 lets what lies behind the layer show
// through; the frame takes the same alpha, while details added by the callers choose their own.
void PaintLayer(Painter& painter, Color base, float alpha, bool frame) {
    painter.Fill([](Vec2 p) { return Box(p, {}, {0.97f, 0.97f}, 0.18f); },
                 [base](Vec2 p) { return Mix(Shade(base, 0.85f), Lighten(base, 0.2f), Clamp01((p.y + 1) / 2)); }, alpha);
    if (frame) {
        painter.Fill([](Vec2 p) { return std::fabs(Box(p, {}, {0.9f, 0.9f}, 0.16f)) - 0.05f; }, Shade(base, 0.6f), alpha);
    }
}

void PaintHoney(Painter& painter) {
    const Color amber{1.0f, 0.68f, 0.1f, 1};
    PaintLayer(painter, amber, 0.8f, false);
    for (Vec2 c : {Vec2{-0.45f, 0.45f}, Vec2{0.35f, 0.15f}, Vec2{-0.2f, -0.4f}, Vec2{0.5f, -0.55f}}) {
        const auto hex = Regular(6, 0.24f, 0, c);
        painter.Fill([hex](Vec2 p) { return std::fabs(Polygon(p, hex)) - 0.035f; }, Shade(amber, 0.7f));
    }
}

void PaintIce(Painter& painter) {
    PaintLayer(painter, Color{0.7f, 0.92f, 1.0f, 1}, 0.6f, true);
    for (float offset : {-0.35f, 0.25f}) {
        // The offset is added to both coordinates, which slides the scratch along the diagonal:
        // -0.35 puts it from (-0.95, -0.55) to (-0.45, 0.15), and 0.25 from (-0.35, 0.05) to
        // (0.15, 0.75).
        painter.Fill([offset](Vec2 p) { return Segment(p, {-0.6f + offset, -0.2f + offset}, {-0.1f + offset, 0.5f + offset}, 0.05f); },
                     Color{1, 1, 1, 0.85f});
    }
}

void PaintSyrup(Painter& painter, bool doubled) {
    const Color pink = doubled ? Color{0.85f, 0.25f, 0.55f, 1} : Color{1.0f, 0.55f, 0.75f, 1};
    PaintLayer(painter, pink, 0.75f, doubled);
    // The drops are centred at y = -0.95, close to the layer's lower edge at -0.97, so they break
    // that straight edge and read as dripping.
    for (Vec2 c : {Vec2{-0.5f, -0.95f}, Vec2{0.05f, -0.95f}, Vec2{0.55f, -0.95f}}) {
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.16f); }, Shade(pink, 0.8f), 0.75f);
    }
}

void PaintMarshmallow(Painter& painter) {
    PaintBody(painter, [](Vec2 p) { return Box(p, {}, {0.82f, 0.82f}, 0.42f); }, Color{1.0f, 0.9f, 0.94f, 1});
    painter.Fill([](Vec2 p) { return Segment(p, {-0.45f, -0.1f}, {0.45f, -0.1f}, 0.03f); }, Color{0.9f, 0.7f, 0.78f, 0.8f});
}

void PaintChocolate(Painter& painter) {
    const Color brown{0.45f, 0.25f, 0.12f, 1};
    // The darker slab goes first and shows as the grooves. Each piece with its outline covers 0.03
    // to 0.87 on either side of the middle, which leaves a gap 0.06 wide between neighbours and a
    // border up to 0.95.
    painter.Fill([](Vec2 p) { return Box(p, {}, {0.95f, 0.95f}, 0.1f); }, Shade(brown, 0.7f));
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            const Vec2 c{0.45f * sx, 0.45f * sy};
            PaintBody(painter, [c](Vec2 p) { return Box(p, c, {0.36f, 0.36f}, 0.08f); }, brown);
        }
    }
}

void PaintUnbreakable(Painter& painter) {
    PaintBody(painter, [](Vec2 p) { return Box(p, {}, {0.92f, 0.92f}, 0.12f); }, Color{0.5f, 0.52f, 0.58f, 1});
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            const Vec2 c{0.62f * sx, 0.62f * sy};
            painter.Fill([c](Vec2 p) { return Circle(p, c, 0.12f); }, Color{0.3f, 0.3f, 0.35f, 1});
        }
    }
    painter.Fill([](Vec2 p) { return Segment(p, {-0.4f, -0.4f}, {0.4f, 0.4f}, 0.06f); }, Color{0.35f, 0.36f, 0.4f, 1});
}

void PaintCherry(Painter& painter) {
    const Color stem{0.25f, 0.55f, 0.15f, 1};
    painter.Fill([](Vec2 p) { return Segment(p, {-0.35f, -0.2f}, {0.1f, 0.75f}, 0.05f); }, stem);
    painter.Fill([](Vec2 p) { return Segment(p, {0.4f, -0.3f}, {0.1f, 0.75f}, 0.05f); }, stem);
    painter.Fill([](Vec2 p) { return Box(p, {0.3f, 0.75f}, {0.25f, 0.1f}, 0.1f); }, stem);
    PaintBody(painter, [](Vec2 p) { return Circle(p, {-0.38f, -0.35f}, 0.4f); }, Color{0.85f, 0.05f, 0.15f, 1});
    PaintBody(painter, [](Vec2 p) { return Circle(p, {0.4f, -0.45f}, 0.4f); }, Color{0.85f, 0.05f, 0.15f, 1});
}

void PaintWatermelon(Painter& painter) {
    // The second term cuts the disc off above y = 0.3, where its centre also lies, leaving the
    // lower half. Rind, pith and flesh use the same cut with smaller radii, so they share one flat
    // top and show as bands only along the curve.
    const auto half = [](Vec2 p, float r) { return std::max(Circle(p, {0, 0.3f}, r), p.y - 0.3f); };
    painter.Fill([half](Vec2 p) { return half(p, 0.9f); }, Color{0.15f, 0.55f, 0.2f, 1});
    painter.Fill([half](Vec2 p) { return half(p, 0.78f); }, Color{0.9f, 0.95f, 0.8f, 1});
    painter.Fill([half](Vec2 p) { return half(p, 0.7f); }, Color{0.95f, 0.25f, 0.3f, 1});
    for (Vec2 c : {Vec2{-0.35f, 0.0f}, Vec2{0.0f, -0.2f}, Vec2{0.35f, 0.0f}, Vec2{0.0f, 0.1f}}) {
        painter.Fill([c](Vec2 p) { return Circle(p, c, 0.06f); }, Color{0.1f, 0.05f, 0.05f, 1});
    }
}

void PaintBackground(Painter& painter, bool light) {
    const Color c = light ? Color{0.3f, 0.36f, 0.62f, 0.8f} : Color{0.22f, 0.27f, 0.5f, 0.8f};
    painter.Fill([](Vec2 p) { return Box(p, {}, {1.0f, 1.0f}, 0.0f); }, c);
}

void PaintBurst(Painter& painter, Color color, int rays) {
    // A wide soft glow, the star over it and a small white glow last, so the middle stays
    // brightest whatever colour is asked for.
    painter.Glow({}, 1.0f, WithAlpha(color, 0.8f));
    const auto star = StarPoints(rays, 0.95f, 0.35f);
    painter.Fill([star](Vec2 p) { return Polygon(p, star); }, WithAlpha(Lighten(color, 0.4f), 0.8f));
    painter.Glow({}, 0.45f, Color{1, 1, 1, 0.9f});
}

void PaintBeam(Painter& painter, bool horizontal) {
    // The strip is limited across its width only, so the beam runs through to both ends of the
    // picture.
    painter.Fill([horizontal](Vec2 p) { return std::fabs(horizontal ? p.y : p.x) - 0.35f; },
                 [horizontal](Vec2 p) {
                     // t falls from 1 on the centre line to 0 at the edge. The factor 1.5 keeps
                     // the inner third fully opaque: halfway out, at 0.175, t is 0.5 and the alpha
                     // 0.75.
                     const float t = 1 - std::fabs(horizontal ? p.y : p.x) / 0.35f;
                     return Color{1, 0.95f, 0.6f, Clamp01(t * 1.5f)};
                 });
}

void PaintRing(Painter& painter, bool rainbow) {
    painter.Fill([](Vec2 p) { return std::fabs(Circle(p, {}, 0.75f)) - 0.14f; },
                 [rainbow](Vec2 p) {
                     if (!rainbow) return Color{1, 0.9f, 0.5f, 0.9f};
                     // The angle from atan2 becomes a fraction of a turn from 0 to 1, beginning on
                     // the left side. The point (1, 0) has angle 0, so a = 0.5 and the index is 3,
                     // purple.
                     const float a = std::atan2(p.y, p.x) / (2 * kPi) + 0.5f;
                     // Straight to the left the angle can be exactly pi, which makes a * 6 equal
                     // to 6; the minimum brings it back to the last colour instead of reading past
                     // the table.
                     return kCandyColors[static_cast<std::size_t>(std::min(5, static_cast<int>(a * 6)))];
                 });
    painter.Glow({}, 0.7f, Color{1, 1, 1, 0.6f});
}

void PaintStar(Painter& painter, bool on) {
    const auto star = StarPoints(5, 0.95f, 0.45f, {0, -0.05f});
    const Color gold = on ? Color{1.0f, 0.82f, 0.15f, 1} : Color{0.3f, 0.3f, 0.38f, 1};
    PaintBody(painter, [star](Vec2 p) { return Polygon(p, star) - 0.03f; }, gold);
}

void PaintAvatar(Painter& painter, bool girl) {
    const Color skin{1.0f, 0.82f, 0.68f, 1};
    const Color hair = girl ? Color{0.8f, 0.3f, 0.2f, 1} : Color{0.3f, 0.2f, 0.12f, 1};
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, Color{1, 1, 1, 1});
    // The hair is a disc set higher than the face and painted before it, so only the part beyond
    // the face shows. The girl's larger radius reaches down to y = -0.6, level with the chin,
    // while the boy's ends at -0.5.
    painter.Fill([girl](Vec2 p) { return Circle(p, {0, 0.12f}, girl ? 0.72f : 0.62f); }, hair);
    painter.Fill([](Vec2 p) { return Circle(p, {0, -0.05f}, 0.55f); }, skin);
    for (float sx : {-1.0f, 1.0f}) painter.Fill([sx](Vec2 p) { return Circle(p, {0.2f * sx, 0.0f}, 0.07f); }, Color{0.1f, 0.1f, 0.1f, 1});
    // A thin ring cut off above y = -0.2 leaves only its lower arc, the smile.
    painter.Fill([](Vec2 p) { return std::max(std::fabs(Circle(p, {0, -0.12f}, 0.25f)) - 0.035f, p.y + 0.2f); },
                 Color{0.6f, 0.15f, 0.15f, 1});
}

void PaintTick(Painter& painter, bool tick) {
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, tick ? Color{0.2f, 0.75f, 0.25f, 1} : Color{0.85f, 0.2f, 0.2f, 1});
    if (tick) {
        // The minimum of two distances is their union, so both strokes of the mark form one shape
        // and are filled in a single pass.
        painter.Fill([](Vec2 p) { return std::min(Segment(p, {-0.45f, 0.0f}, {-0.12f, -0.35f}, 0.12f), Segment(p, {-0.12f, -0.35f}, {0.5f, 0.4f}, 0.12f)); },
                     Color{1, 1, 1, 1});
    } else {
        painter.Fill([](Vec2 p) { return std::min(Segment(p, {-0.4f, -0.4f}, {0.4f, 0.4f}, 0.12f), Segment(p, {-0.4f, 0.4f}, {0.4f, -0.4f}, 0.12f)); },
                     Color{1, 1, 1, 1});
    }
}

void PaintCoin(Painter& painter, bool on) {
    const Color gold = on ? Color{1.0f, 0.78f, 0.12f, 1} : Color{0.35f, 0.32f, 0.42f, 1};
    PaintBody(painter, [](Vec2 p) { return Circle(p, {}, 0.85f); }, gold);
    painter.Fill([](Vec2 p) { return std::fabs(Circle(p, {}, 0.58f)) - 0.06f; }, Shade(gold, 0.7f));
}

// The syrup goal's icon: a glossy drop over a puddle, unlike the square layer on the board.
void PaintSyrupIcon(Painter& painter, bool doubled) {
    const Color pink = doubled ? Color{0.85f, 0.25f, 0.55f, 1} : Color{1.0f, 0.55f, 0.75f, 1};
    painter.Fill([](Vec2 p) { return Box(p, {0, -0.72f}, {0.85f, 0.2f}, 0.18f); }, Shade(pink, 0.8f));
    // The triangle's lower corners lie 0.53 from the centre of the disc, inside its radius of
    // 0.55, so the two join into a drop without a step at the sides.
    const auto tip = std::vector<Vec2>{{0, 0.95f}, {-0.5f, 0.05f}, {0.5f, 0.05f}};
    PaintBody(painter, [tip](Vec2 p) { return std::min(Circle(p, {0, -0.12f}, 0.55f), Polygon(p, tip)); }, pink);
}

void PaintPanel(Painter& painter, Color base, float radius) {
    // The darker plate fills the whole square and the lighter one stops at 0.94, leaving a border
    // of 0.06. The inner radius is reduced too, so that the corners follow the outer ones.
    painter.Fill([radius](Vec2 p) { return Box(p, {}, {1, 1}, radius); }, Shade(base, 0.6f));
    painter.Fill([radius](Vec2 p) { return Box(p, {}, {0.94f, 0.94f}, radius * 0.9f); },
                 [base](Vec2 p) { return Mix(Shade(base, 0.85f), Lighten(base, 0.15f), Clamp01((p.y + 1) / 2)); });
}


// A heart: two discs over a turned square.
void PaintHeart(Painter& painter, bool full) {
    const Sdf heart = [](Vec2 p) {
        // Turns the point by 45 degrees, 0.7071 being the sine and cosine of that angle, so the
        // square stands on a corner and forms the lower tip of the heart.
        const Vec2 q{(p.x + p.y) * 0.7071f, (p.y - p.x) * 0.7071f};
        const float square = Box(q, {0.0f, 0.0f}, {0.42f, 0.42f}, 0.04f);
        const float left = Circle(p, {-0.3f, 0.18f}, 0.42f);
        const float right = Circle(p, {0.3f, 0.18f}, 0.42f);
        // Cutting the square at y = 0.3 removes its upper corner, which would otherwise reach 0.59
        // and fill the notch between the discs, whose edges meet at about 0.47. The final 0.02
        // makes the whole heart slightly smaller.
        return std::min(std::max(square, p.y - 0.3f), std::min(left, right)) + 0.02f;
    };
    // Adding to the sampled y moves the picture the other way: the heart sits 0.12 lower.
    const auto shifted = [heart](Vec2 p) { return heart({p.x, p.y + 0.12f}); };
    PaintBody(painter, shifted, full ? Color{0.95f, 0.2f, 0.3f, 1} : Color{0.4f, 0.35f, 0.45f, 1});
}

// The coin of a pile, at any place and size. It shares its name with the painter of the single
// coin icon and differs by its arguments; the inner ring scales with the radius.
void PaintCoin(Painter& painter, Vec2 centre, float radius) {
    const Color gold{1.0f, 0.78f, 0.15f, 1};
    PaintBody(painter, [centre, radius](Vec2 p) { return Circle(p, centre, radius); }, gold);
    painter.Fill([centre, radius](Vec2 p) { return std::fabs(Circle(p, centre, radius * 0.68f)) - radius * 0.07f; },
                 Shade(gold, 0.7f));
}

// A pile of coins that grows with the pack: 1 to 6 coins.
void PaintCoinPile(Painter& painter, int coins) {
    // There are six places, so a count above 6 would read past the table.
    static constexpr std::array<Vec2, 6> kSpots = {Vec2{0, 0}, Vec2{-0.35f, -0.3f}, Vec2{0.35f, -0.3f},
                                                   Vec2{0, 0.38f}, Vec2{-0.45f, 0.25f}, Vec2{0.45f, 0.25f}};
    const float radius = coins == 1 ? 0.8f : 0.42f;
    // Runs backwards so that the first place, in the middle, is painted last and lies on top:
    // three coins are drawn at places 2, 1 and 0. A single coin ignores the table and is centred
    // at the larger size.
    for (int i = coins - 1; i >= 0; --i) PaintCoin(painter, coins == 1 ? Vec2{} : kSpots[static_cast<std::size_t>(i)], radius);
}

void PaintLollipop(Painter& painter) {
    painter.Fill([](Vec2 p) { return Segment(p, {0.0f, -0.95f}, {0.0f, 0.1f}, 0.08f); }, Color{0.95f, 0.95f, 0.9f, 1});
    PaintBody(painter, [](Vec2 p) { return Circle(p, {0, 0.35f}, 0.55f); }, Color{0.95f, 0.35f, 0.6f, 1});
    painter.Fill([](Vec2 p) {
        const Vec2 q{p.x, p.y - 0.35f};
        // Adding the angle to the scaled distance bends what would be rings into a spiral. The 20
        // keeps the argument of fmod positive, since atan2 goes down to -pi; the stripe covers
        // 0.35 of each period.
        const float swirl = std::fabs(std::fmod(Length(q) * 6 + std::atan2(q.y, q.x) + 20, 2.0f) - 1) - 0.35f;
        return std::max(Circle(p, {0, 0.35f}, 0.45f), swirl);
    }, Color{1, 1, 1, 0.6f});
}

void PaintBomb(Painter& painter) {
    painter.Fill([](Vec2 p) { return Segment(p, {0.25f, 0.5f}, {0.5f, 0.8f}, 0.07f); }, Color{0.55f, 0.4f, 0.25f, 1});
    painter.Glow({0.55f, 0.85f}, 0.25f, Color{1, 0.75f, 0.2f, 1});
    PaintBody(painter, [](Vec2 p) { return Circle(p, {-0.05f, -0.1f}, 0.68f); }, Color{0.2f, 0.22f, 0.3f, 1});
}

void PaintSwitch(Painter& painter) {
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, Color{0.25f, 0.55f, 0.9f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // Both coordinates are multiplied by side, which is a half turn and not a mirror image:
        // the upper arrow points right and the lower one left. The shaft ends at 0.25, inside the
        // head that begins at 0.2, so no gap shows.
        const std::vector<Vec2> head = {{0.65f * side, 0.28f * side}, {0.2f * side, 0.62f * side}, {0.2f * side, -0.06f * side}};
        painter.Fill([side](Vec2 p) { return Segment(p, {-0.45f * side, 0.28f * side}, {0.25f * side, 0.28f * side}, 0.1f); },
                     Color{1, 1, 1, 1});
        painter.Fill([head](Vec2 p) { return Polygon(p, head); }, Color{1, 1, 1, 1});
    }
}

void PaintLock(Painter& painter) {
    // The second term keeps only the part of the ring above y = 0.15, which is where the top edge
    // of the lock's body lies, so the shackle seems to enter it.
    painter.Fill([](Vec2 p) { return std::max(std::fabs(Circle(p, {0, 0.2f}, 0.38f)) - 0.1f, -p.y + 0.15f); },
                 Color{0.75f, 0.75f, 0.8f, 1});
    PaintBody(painter, [](Vec2 p) { return Box(p, {0, -0.3f}, {0.6f, 0.45f}, 0.1f); }, Color{0.85f, 0.65f, 0.2f, 1});
    painter.Fill([](Vec2 p) { return Circle(p, {0, -0.28f}, 0.1f); }, Color{0.3f, 0.2f, 0.1f, 1});
}

void PaintPlus(Painter& painter, bool enabled) {
    painter.Fill([](Vec2 p) { return Circle(p, {}, 0.95f); }, enabled ? Color{0.2f, 0.75f, 0.25f, 1} : Color{0.45f, 0.45f, 0.5f, 1});
    painter.Fill([](Vec2 p) { return std::min(Segment(p, {-0.5f, 0}, {0.5f, 0}, 0.13f), Segment(p, {0, -0.5f}, {0, 0.5f}, 0.13f)); },
                 Color{1, 1, 1, 1});
}

void PaintPlay(Painter& painter) {
    const std::vector<Vec2> arrow = {{-0.4f, 0.55f}, {0.6f, 0.0f}, {-0.4f, -0.55f}};
    painter.Fill([arrow](Vec2 p) { return Polygon(p, arrow) - 0.05f; }, Color{1, 1, 1, 1});
}

// Three bubbles with "+3" read as extra moves.
void PaintExtraMoves(Painter& painter) {
    PaintBody(painter, [](Vec2 p) { return Circle(p, {-0.4f, -0.3f}, 0.42f); }, Color{0.3f, 0.7f, 1.0f, 1});
    PaintBody(painter, [](Vec2 p) { return Circle(p, {0.4f, -0.3f}, 0.42f); }, Color{0.4f, 0.85f, 0.5f, 1});
    PaintBody(painter, [](Vec2 p) { return Circle(p, {0.0f, 0.38f}, 0.42f); }, Color{1.0f, 0.6f, 0.3f, 1});
}
// A pointing hand, the index finger up with its tip at the top centre: the tutorial's pointer.
void PaintHand(Painter& painter) {
    const Color skin{1.0f, 0.86f, 0.72f, 1};
    const Color outline{0.35f, 0.2f, 0.15f, 1};
    const auto hand = [](Vec2 p) {
        const float finger = Segment(p, {0.0f, 0.72f}, {0.0f, -0.1f}, 0.17f);
        const float palm = Box(p, {0.12f, -0.42f}, {0.42f, 0.36f}, 0.22f);
        const float knuckles = std::min(Circle(p, {0.3f, -0.1f}, 0.16f), Circle(p, {0.52f, -0.18f}, 0.14f));
        const float thumb = Segment(p, {-0.22f, -0.28f}, {-0.5f, -0.05f}, 0.13f);
        // The parts are joined before the outline is grown from them, so the dark line runs round
        // the hand as a whole and not between finger, palm and thumb.
        return std::min({finger, palm, knuckles, thumb});
    };
    painter.Fill([hand](Vec2 p) { return hand(p) - 0.07f; }, outline);
    painter.Fill(hand, [skin](Vec2 p) { return Mix(Shade(skin, 0.85f), skin, Clamp01((p.y + 1) / 2)); });
    painter.Fill([](Vec2 p) { return Segment(p, {-0.05f, 0.62f}, {-0.05f, 0.45f}, 0.05f); }, Color{1, 1, 1, 0.7f});
}
}  // namespace

// Colour words are tried first, then the materials by prefix, and a pale yellow answers any other
// name. The name is compared as it comes, with its case and without removing "Game/"; Paint passes
// the name it has already shortened.
engine::Color GameArt::SparkColor(std::string_view name) const {
    const int color = ColorIndex(name);
    if (color >= 0) return Lighten(kCandyColors[static_cast<std::size_t>(color)], 0.2f);
    if (name.starts_with("honey")) return {1.0f, 0.75f, 0.2f, 1};
    if (name.starts_with("ice")) return {0.8f, 0.95f, 1.0f, 1};
    if (name.starts_with("syrup")) return {1.0f, 0.55f, 0.75f, 1};
    if (name.starts_with("chocolate")) return {0.55f, 0.32f, 0.15f, 1};
    if (name.starts_with("marshmallow")) return {1.0f, 0.9f, 0.95f, 1};
    if (name.find("White") != std::string_view::npos) return {1.0f, 1.0f, 1.0f, 1};
    return {1.0f, 0.92f, 0.55f, 1};
}

// Gives a picture for any name, the unknown ones included. Each call has a painter of its own, so
// calls share nothing but the constant tables.
engine::Picture GameArt::Paint(std::string_view name, int size) const {
    Painter painter(size);
    std::string key(name);
    // The display asks for pictures by resource name ("Game/BlueCandy", "Game/Honey").
    if (name == "Game/Syrup1" || name == "Game/Syrup2") {
        // This is decided on the full name, before the prefix goes: afterwards "Game/Syrup1" and
        // "syrup1" would be the same, and the second one stands for the square layer on the board.
        PaintSyrupIcon(painter, name == "Game/Syrup2");
        return painter.Done();
    }
    if (key.starts_with("Game/")) {
        key = key.substr(5);
        // Only the first letter changes, so "Game/BlueCandy" becomes "blueCandy". The bare prefix
        // leaves an empty key, hence the test, and the cast is needed because tolower is undefined
        // for negative char values.
        if (!key.empty()) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    }
    // A view into key, which must not be changed from here on.
    const std::string_view n = key;
    // Names that the front art knows are finished here, so an entry of the same name in the chain
    // below would have no effect.
    if (PaintFrontArt(painter, n)) return painter.Done();
    const int color = ColorIndex(n);
    // What follows the colour word selects the kind: "blueWrappedCandy" gives colour 0 and
    // "WrappedCandy". Without a colour it is the whole name.
    const std::string_view rest = color >= 0 ? n.substr(std::string_view(kColorWords[static_cast<std::size_t>(color)]).size()) : n;

    // The first match wins, so the order matters: the striped, wrapped and bomb explosions must
    // stand before the general test for names ending in "Explosion". The empty body for
    // "complimentText" leaves the picture blank on purpose of the branch, and the map and reward
    // painters do their drawing inside the conditions, so they must stay behind the exact names.
    if (color >= 0 && rest == "Candy") PaintCandy(painter, color);
    else if (color >= 0 && rest == "HorizontalStripedCandy") PaintStriped(painter, color, true);
    else if (color >= 0 && rest == "VerticalStripedCandy") PaintStriped(painter, color, false);
    else if (color >= 0 && rest == "WrappedCandy") PaintWrapped(painter, color);
    else if (color >= 0 && rest == "TapColorBomb") painter.Fill([](Vec2 p) { return Circle(p, {}, 0.2f); }, kCandyColors[static_cast<std::size_t>(color)]);
    else if (color >= 0 && rest == "Drone") PaintDrone(painter, color);
    else if (color >= 0 && rest == "CandyExplosion") PaintBurst(painter, kCandyColors[static_cast<std::size_t>(color)], 8);
    else if (n == "colorBombCandy") PaintColorBomb(painter, false);
    else if (n == "tapColorBomb") PaintColorBomb(painter, true);
    else if (n == "horizontalBomb") PaintLineBomb(painter, true);
    else if (n == "verticalBomb") PaintLineBomb(painter, false);
    else if (n == "dynamite") PaintDynamite(painter);
    else if (n == "drone") PaintDrone(painter, -1);
    else if (n == "glow") painter.Glow({}, 1.0f, Color{1, 0.95f, 0.5f, 0.9f});
    else if (n == "honey") PaintHoney(painter);
    else if (n == "ice") PaintIce(painter);
    else if (n == "syrup1") PaintSyrup(painter, false);
    else if (n == "syrup2") PaintSyrup(painter, true);
    else if (n == "marshmallow") PaintMarshmallow(painter);
    else if (n == "chocolate") PaintChocolate(painter);
    else if (n == "unbreakable") PaintUnbreakable(painter);
    else if (n == "cherry") PaintCherry(painter);
    else if (n == "watermelon") PaintWatermelon(painter);
    else if (n == "lightBgTile") PaintBackground(painter, true);
    else if (n == "darkBgTile") PaintBackground(painter, false);
    else if (n == "horizontalStripedCandyExplosion" || n == "horizontalBombExplosion") PaintBeam(painter, true);
    else if (n == "verticalStripedCandyExplosion") PaintBeam(painter, false);
    else if (n == "wrappedCandyExplosion") PaintRing(painter, false);
    else if (n == "colorBombExplosion") PaintRing(painter, true);
    else if (n.ends_with("Explosion") || n == "arrowFire" || n == "lightningProjectile") PaintBurst(painter, SparkColor(n), 6);
    else if (n == "spawnParticles" || n == "spark") painter.Glow({}, 1.0f, Color{1, 1, 1, 1});
    else if (n == "complimentText") {}
    else if (n == "starOn" || n == "starOff") PaintStar(painter, n == "starOn");
    else if (n == "girlAvatar" || n == "boyAvatar") PaintAvatar(painter, n == "girlAvatar");
    else if (n == "tick" || n == "cross") PaintTick(painter, n == "tick");
    else if (n == "coin" || n == "coinOff") PaintCoin(painter, n == "coin");
    else if (n == "life" || n == "lifeEmpty") PaintHeart(painter, n == "life");
    else if (n == "coinsVerySmall") PaintCoinPile(painter, 1);
    else if (n == "coinsSmall") PaintCoinPile(painter, 2);
    else if (n == "coinsMediumSmall" || n == "coinsMedium") PaintCoinPile(painter, 3);
    else if (n == "coinsMediumLarge") PaintCoinPile(painter, 4);
    else if (n == "coinsLarge") PaintCoinPile(painter, 5);
    else if (n == "coinsVeryLarge") PaintCoinPile(painter, 6);
    else if (n == "lollipop") PaintLollipop(painter);
    else if (n == "bomb") PaintBomb(painter);
    else if (n == "switch") PaintSwitch(painter);
    else if (n == "colorBomb") PaintColorBomb(painter, false);
    else if (n == "lock") PaintLock(painter);
    else if (n == "plus" || n == "plusDisabled") PaintPlus(painter, n == "plus");
    else if (n == "play") PaintPlay(painter);
    else if (n == "tutorialHand") PaintHand(painter);
    else if (n == "extraMoves") PaintExtraMoves(painter);
    else if (n == "counterPanel" || n == "countBadge") PaintPanel(painter, Color{0.25f, 0.12f, 0.35f, 0.95f}, 0.9f);
    else if (n == "rowPanel") PaintPanel(painter, Color{0.62f, 0.42f, 0.78f, 1}, 0.3f);
    else if (n == "badge") PaintPanel(painter, Color{0.95f, 0.3f, 0.3f, 1}, 0.6f);
    else if (n == "boosterSlot") PaintPanel(painter, Color{0.35f, 0.6f, 0.9f, 1}, 0.35f);
    else if (n == "boosterBarPanel") PaintPanel(painter, Color{0.42f, 0.22f, 0.55f, 0.9f}, 0.3f);
    else if (n == "buttonDisabled") PaintPanel(painter, Color{0.45f, 0.45f, 0.5f, 1}, 0.5f);
    else if (n == "topBar") PaintPanel(painter, Color{0.42f, 0.22f, 0.55f, 0.95f}, 0.25f);
    else if (n == "popupWindow") PaintPanel(painter, Color{0.5f, 0.3f, 0.65f, 1}, 0.18f);
    else if (n == "button") PaintPanel(painter, Color{0.2f, 0.7f, 0.3f, 1}, 0.5f);
    else if (n == "progressBarBack") PaintPanel(painter, Color{0.2f, 0.12f, 0.25f, 1}, 0.9f);
    else if (n == "progressBarFill") painter.Fill([](Vec2 p) { return Box(p, {}, {1, 0.8f}, 0.7f); }, Color{1.0f, 0.75f, 0.2f, 1});
    else if (n.starts_with("map") && PaintMapArt(painter, n)) {}
    else if (PaintRewardArt(n, painter)) {}
    else {
        // Unknown: a marked disc in a colour taken from the name.
        unsigned hash = 2166136261u;
        // Mixes in one character at a time; the unsigned product wraps round by definition, so a
        // name gets the same colour on each run.
        for (char c : n) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        // The three lowest bytes of the hash become red, green and blue: a low byte of 51 gives a
        // red of 0.2.
        const Color c{static_cast<float>(hash & 255) / 255, static_cast<float>((hash >> 8) & 255) / 255,
                      static_cast<float>((hash >> 16) & 255) / 255, 1};
        PaintBody(painter, [](Vec2 p) { return Circle(p, {}, 0.7f); }, c);
        painter.Fill([](Vec2 p) { return Segment(p, {-0.3f, 0}, {0.3f, 0}, 0.08f); }, Color{1, 1, 1, 1});
    }
    return painter.Done();
}

}  // namespace Gemwick::Core
