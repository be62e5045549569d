/*
 * Draws shapes given as distance functions into a square of pixels. A shape function tells how far
 * a point lies from an outline, negative inside; Fill turns that into coverage and blends the
 * paint over what is already there. A painter starts fully transparent and its calls stack in
 * order, later ones on top. Colours stay floating point until Done rounds them to bytes.
 */
#include "engine/Painting.h"

#include <algorithm>
#include <cmath>

namespace engine::paint {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Length(Vec2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Shade(Color c, float f) { return {Clamp01(c.r * f), Clamp01(c.g * f), Clamp01(c.b * f), c.a}; }
Color Lighten(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Signed distances in picture units: the picture spans -1..1 both ways, y up.
float Circle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }
// Measures to the box shrunk by `radius`, then takes the radius off again, which rounds the
// corners. With half 0.5 and radius 0.1, a point 0.8 to the right of the centre has q.x 0.4, so it
// lies 0.3 outside. The min term gives the depth for points inside, where `outside` is zero.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// Keeps the smallest squared distance to an edge and takes the root once at the end. The sign
// flips at each edge that a sideways ray from the point crosses, so an odd number of crossings
// means inside. `v` must not be empty and neighbouring corners must differ, or the division by the
// edge's squared length is by zero.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
std::vector<Vec2> Regular(int corners, float radius, float turn, Vec2 c) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i) {
        const float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return points;
}
// Five points make ten corners 36 degrees apart, outer and inner in turn, the first pointing
// straight up.
std::vector<Vec2> StarPoints(int points, float outer, float inner, Vec2 c) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h) - r;
}

Painter::Painter(int n) : n_(n), px_(static_cast<std::size_t>(n * n), Color{0, 0, 0, 0}) {}

void Painter::Fill(const Sdf& sdf, const Paint& paint, float alpha) {
    const float pixel = 2.0f / static_cast<float>(n_);
    for (int y = 0; y < n_; ++y) {
        for (int x = 0; x < n_; ++x) {
            // Samples the pixel's centre: with n_ 4 a pixel is 0.5 wide and the top left one is
            // sampled at (-0.75, 0.75).
            const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, 1 - (static_cast<float>(y) + 0.5f) * pixel};
            // An outline through the centre covers half the pixel; half a pixel further in gives
            // 1, half a pixel out gives 0.
            const float coverage = Clamp01(0.5f - sdf(p) / pixel);
            if (coverage <= 0) continue;
            Color src = paint(p);
            src.a *= coverage * alpha;
            Over(px_[static_cast<std::size_t>(y * n_ + x)], src);
        }
    }
}

void Painter::Fill(const Sdf& sdf, Color color, float alpha) {
    Fill(sdf, [color](Vec2) { return color; }, alpha);
}

void Painter::Glow(Vec2 c, float radius, Color color) {
    Fill([c, radius](Vec2 p) { return Circle(p, c, radius); },
         [c, radius, color](Vec2 p) {
             // Squaring softens the rim: halfway out, a quarter of the colour's alpha is left.
             const float t = Clamp01(1 - Length(p - c) / radius);
             return WithAlpha(color, color.a * t * t);
         });
}

Picture Painter::Done() const {
    Picture picture;
    picture.size = n_;
    picture.rgba.reserve(px_.size() * 4);
    for (const Color& c : px_) {
        for (float v : {c.r, c.g, c.b, c.a}) {
            picture.rgba.push_back(static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)));
        }
    }
    return picture;
}

void Painter::Over(Color& dst, Color src) {
    const float a = src.a + dst.a * (1 - src.a);
    // Nothing visible in either colour; going on would divide by zero.
    if (a <= 0) return;
    dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
    dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
    dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
    dst.a = a;
}

}  // namespace engine::paint
