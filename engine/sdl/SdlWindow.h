#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Painting.h"
#include "engine/World.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {
class ParticleSystem;
class SpriteRenderer;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace engine::sdl {

// The game's window: it turns mouse, touch and keys into the world's input, and draws the
// world's sprites through the main camera, its particle bursts and its canvases. Esc is the
// back key, F11 toggles full screen (a borderless window of the screen's size where the display
// takes no full-screen state); the world's screen follows the window's size.
class SdlWindow {
public:
    // What opening a window says where there is no display to open it on.
    static constexpr const char* kNoDisplay = "no display: set DISPLAY, or use --headless";

    // Opens a resizable window that draws the sprites `art` paints (kept by reference); throws
    // std::runtime_error when SDL or the font cannot start, and kNoDisplay without a display
    // (unless SDL_VIDEODRIVER names a driver). A GEMWICK_FONT that cannot be read is reported on
    // stderr and the default font used. With `vsync` each frame waits for the display; without,
    // frames are drawn as fast as the machine draws them.
    SdlWindow(World& world, const SpriteArt& art, const std::string& title, int width, int height, bool vsync = true);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands pending window events to the world; false once the window was closed. Function keys
    // reach the world as engine::FunctionKey codes.
    bool PumpEvents();
    // Whether the window's input, focus and size reach the world (the default), or only its own
    // drawing and closing do: a replay, whose world hears the recording instead.
    void SetDrivesWorld(bool drives) { drivesWorld_ = drives; }
    // Draws a frame when it differs from the one on screen (or the screen needs repainting);
    // with `screenshot`, draws it in any case and saves it as a PNG first. False when saving
    // failed.
    bool Draw(const std::optional<std::filesystem::path>& screenshot = std::nullopt);
    // Whether the last Draw put a new frame on the screen: false when its pixels would have been
    // the same as those shown.
    bool presented() const { return presented_; }
    // Whether the last frame shows something that moves with time by itself (a hinted tile's
    // pulse), or leaves out sprites whose painting waits for the next frame.
    bool animating() const { return animating_ || paintingWaits_; }
    // Waits until an event comes or `milliseconds` have passed, leaving the event to PumpEvents.
    void WaitForEvent(int milliseconds);

    // The font the window draws text with: DejaVu Sans (bold), from GEMWICK_FONT or the usual
    // font folders. Throws with the places looked in when there is none.
    static std::filesystem::path FindFont();

private:
    // One drawing step of a frame, with everything that decides its pixels: a frame is drawn
    // only when its list of steps differs from the list last put on the screen.
    struct DrawStep {
        enum class Kind : std::uint8_t { Fill, Copy, Clip, Unclip };
        Kind kind = Kind::Fill;
        SDL_Texture* texture = nullptr;
        // The part of the texture taken, when not the whole: x, y, w, h.
        int src[4] = {0, 0, 0, 0};
        bool wholeTexture = true;
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
        std::uint8_t r = 255;
        std::uint8_t g = 255;
        std::uint8_t b = 255;
        std::uint8_t a = 255;
        // Sprites and mirrored pictures take the turning copy, which costs more than the plain one.
        bool turns = false;
        double angle = 0;
        bool mirrored = false;

        void Tint(Color color);
        bool operator==(const DrawStep&) const = default;
    };

    DrawStep& AddStep(DrawStep::Kind kind, float x, float y, float w, float h);
    void Fill(float x, float y, float w, float h, Color color);
    DrawStep& Copy(SDL_Texture* texture, float x, float y, float w, float h);
    void Run(const DrawStep& step);
    SDL_Texture* SpriteTexture(std::string_view name);
    TTF_Font* Font(int pixels);
    // The extra scale an object's animation state gives its sprite.
    float Pose(const GameObject& object);
    void DrawBurst(SDL_Texture* spark, const ParticleSystem& particles, Vec2 centre, float pixelsPerUnit, Color color);
    void DrawSprites();
    void DrawCanvases();
    // Lays the text into the box (engine/TextFit.h) and draws it.
    void DrawText(const std::string& text, float x, float y, float w, float h, int pixels, int alignment,
                  const Color& color, bool keepEnd);
    void UpdateScreenSize();
    // F11: full screen on the window's display, or back to the window as it was.
    void ToggleFullScreen();
    bool SaveScreenshot(const std::filesystem::path& path);

    World& world_;
    bool drivesWorld_ = true;
    const SpriteArt& art_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, SDL_Texture*, std::less<>> sprites_;
    std::map<std::string, SDL_Texture*, std::less<>> texts_;
    // The frame's draw lists, kept so that a frame allocates nothing.
    std::vector<const SpriteRenderer*> drawnSprites_;
    std::vector<const ParticleSystem*> drawnBursts_;
    std::vector<const ui::Canvas*> drawnCanvases_;
    // The steps of the frame being made, and of the frame on the screen.
    std::vector<DrawStep> steps_;
    std::vector<DrawStep> shown_;
    // The screen must be drawn whatever the steps say: nothing is shown yet, the desktop uncovered
    // or resized the window, or a texture the shown steps name was let go.
    bool stale_ = true;
    bool presented_ = false;
    // Painting a sprite costs a millisecond or two: a frame paints new sprites for a few
    // milliseconds at most and leaves the rest to the next frames (a screenshot paints them all).
    double paintedMs_ = 0;
    bool paintEverything_ = false;
    bool paintingWaits_ = false;
    bool fullScreen_ = false;
    // Full screen as a borderless window of the screen's size, where the display took no
    // full-screen state; and the window's place and size before, to go back to.
    bool borderless_ = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    bool animating_ = false;
};

}  // namespace engine::sdl
