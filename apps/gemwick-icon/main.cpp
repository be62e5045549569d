// Paints the game's desktop icon with the game's own art and writes it as PNG files at the sizes
// an icon theme asks for, laid out as an icon theme's folders:
//   gemwick-icon OUTDIR NAME  ->  OUTDIR/16x16/apps/NAME.png ... OUTDIR/512x512/apps/NAME.png
// The build runs it, and cmake --install copies the result under share/icons/hicolor.

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "core/GameArt.h"
#include "engine/Painting.h"
#include "engine/sdl/Png.h"

namespace {

using engine::Color;
using engine::Picture;
using engine::Vec2;
namespace paint = engine::paint;

constexpr std::array<int, 8> kSizes = {16, 24, 32, 48, 64, 128, 256, 512};

// Draws `top` over `base` with its top-left corner at (left, upper) pixels, straight alpha.
void Over(Picture& base, const Picture& top, int left, int upper) {
    for (int y = 0; y < top.size; ++y) {
        for (int x = 0; x < top.size; ++x) {
            const int bx = left + x;
            const int by = upper + y;
            if (bx < 0 || by < 0 || bx >= base.size || by >= base.size) continue;
            const std::uint8_t* s = &top.rgba[static_cast<std::size_t>((y * top.size + x) * 4)];
            std::uint8_t* d = &base.rgba[static_cast<std::size_t>((by * base.size + bx) * 4)];
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float a = sa + da * (1 - sa);
            if (a <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                const float v = (s[c] * sa + d[c] * da * (1 - sa)) / a;
                d[c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(a * 255 + 0.5f, 0.0f, 255.0f));
        }
    }
}

// A rounded tile in the game's evening purple, a red candy with a green and a blue one tucked
// behind it, and a sparkle: the board's look at a glance, readable at 16 pixels.
Picture PaintIcon(const Gemwick::Core::GameArt& art, int size) {
    paint::Painter painter(size);
    const auto tile = [](Vec2 p) { return paint::Box(p, {}, {0.92f, 0.92f}, 0.36f); };
    painter.Fill(tile, [](Vec2 p) {
        return paint::Mix(Color{0.98f, 0.42f, 0.66f, 1}, Color{0.30f, 0.13f, 0.55f, 1}, paint::Clamp01((p.y + 1) / 2));
    });
    painter.Fill([&](Vec2 p) { return std::max(tile(p), -paint::Box(p, {}, {0.84f, 0.84f}, 0.30f)); },
                 Color{1, 1, 1, 0.35f});
    painter.Glow({0, 0.05f}, 0.8f, Color{1, 0.9f, 0.6f, 0.45f});
    Picture icon = painter.Done();

    const int back = std::max(1, size * 40 / 100);
    Over(icon, art.Paint("greenCandy", back), size * 12 / 100, size * 10 / 100);
    Over(icon, art.Paint("blueCandy", back), size - size * 12 / 100 - back, size * 10 / 100);
    const int front = std::max(1, size * 62 / 100);
    Over(icon, art.Paint("redCandy", front), (size - front) / 2, size - front - size * 9 / 100);

    paint::Painter sparkle(size);
    sparkle.Fill([](Vec2 p) { return paint::Polygon(p, paint::StarPoints(4, 0.2f, 0.05f, {0.55f, 0.58f})); },
                 Color{1, 1, 0.92f, 1});
    Over(icon, sparkle.Done(), 0, 0);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: gemwick-icon OUTDIR NAME\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        const std::string name = argv[2];
        const Gemwick::Core::GameArt art;
        for (const int size : kSizes) {
            const std::string box = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path folder = out / box / "apps";
            std::filesystem::create_directories(folder);
            const Picture icon = PaintIcon(art, size);
            if (!engine::sdl::WritePng(folder / (name + ".png"), size, size, icon.rgba)) {
                std::fprintf(stderr, "gemwick-icon: cannot write %s\n", (folder / (name + ".png")).c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
