#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A square picture in straight (not premultiplied) RGBA bytes, row by row from the top.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// Where the window takes its pictures from: the game paints its own sprites by name.
class SpriteArt {
public:
    virtual ~SpriteArt() = default;
    virtual Picture Paint(std::string_view name, int size) const = 0;
    // The colour of an effect's sparks, from the effect's name.
    virtual Color SparkColor(std::string_view effectName) const = 0;
};

// Painting pictures from vector shapes given as signed distances, antialiased over a pixel.
namespace paint {

// A signed distance in picture units (the picture spans -1..1 both ways, y up), and a colour
// at each point.
using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Color(Vec2)>;

inline constexpr float kPi = 3.14159265f;

float Clamp01(float v);
float Length(Vec2 p);
float Dot(Vec2 a, Vec2 b);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float f);
Color Lighten(Color c, float t);
Color WithAlpha(Color c, float a);

float Circle(Vec2 p, Vec2 c, float r);
float Box(Vec2 p, Vec2 c, Vec2 half, float radius);
float Polygon(Vec2 p, const std::vector<Vec2>& v);
// The corners of a regular polygon and of a star.
std::vector<Vec2> Regular(int corners, float radius, float turn, Vec2 c = {});
std::vector<Vec2> StarPoints(int points, float outer, float inner, Vec2 c = {});
// A stroke from a to b, `r` wide on each side.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r);

class Painter {
public:
    explicit Painter(int n);

    // Paints `paint` where `sdf` is inside, antialiased over one pixel, with extra opacity `alpha`.
    void Fill(const Sdf& sdf, const Paint& paint, float alpha = 1.0f);
    void Fill(const Sdf& sdf, Color color, float alpha = 1.0f);
    // A soft glow: opacity falls from the centre to `radius`.
    void Glow(Vec2 c, float radius, Color color);

    Picture Done() const;

private:
    static void Over(Color& dst, Color src);

    int n_;
    std::vector<Color> px_;
};

}  // namespace paint
}  // namespace engine
