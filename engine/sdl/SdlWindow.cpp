/*
 * Shows a world in an SDL window and feeds the window's input back to it. Draw turns live sprites,
 * particle bursts and canvases into a list of simple steps, and runs that list only when it
 * differs from the one last shown, the screen is stale or a screenshot is wanted, so a still game
 * is not redrawn. Sprite and text textures are made on first use and cached. World and canvas
 * positions have y up while the steps have y down, so each drawing method flips y as it adds them.
 * UpdateScreenSize supplies the pixel size that both drawing and pointer positions are worked out
 * from.
 */
#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextFit.h"
#include "engine/Ui.h"
#include "engine/sdl/DisplayedSize.h"
#include "engine/sdl/Png.h"

namespace engine::sdl {

namespace {

// The side in pixels asked of the art for each sprite. DrawCanvases cuts its source rectangles by
// the same number, so the pictures must really have this size.
constexpr int kSpritePixels = 128;
// Tested before a new text is added, so the cache can reach 513 entries before it is emptied.
constexpr std::size_t kTextCacheLimit = 512;
// A burst on a widget spreads as one of the board's over a cell of this many canvas units.
constexpr float kCanvasUnitsPerBurst = 160.0f;
// How long a frame may spend painting sprites it has not drawn before.
constexpr double kPaintBudgetMs = 3.0;

// Rounds to the nearest step after clamping: 0.5 gives 127.5, which becomes 128, and anything
// above 1 gives 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// A hinted tile pulses for three beats from its hint, then rests at its own size until it is
// hinted again: a still board draws nothing.
constexpr float kHintPulseRate = 7.0f;  // radians a second
// Three whole turns of the sine, 6 * pi / 7 or about 2.7 s. Ending on a whole turn brings the size
// back to 1 without a jump.
constexpr float kHintPulseSeconds = 3 * 2 * 3.14159265f / kHintPulseRate;

}  // namespace

// Gives the factor DrawSprites multiplies into a sprite's size. It also sets animating_ while a
// pulse runs, so it has to be called for each sprite drawn in the frame.
float SdlWindow::Pose(const GameObject& object) {
    // The animator's last trigger stands for the state it left the object in: a pressed tile is
    // lifted, a hinted one pulses until the hint ends.
    const auto* animator = object.GetComponent<Animator>();
    if (animator == nullptr) return 1.0f;
    const std::string& state = animator->lastTrigger();
    if (state == "Pressed") return 1.15f;
    if (state == "SuggestedMatch") {
        const float since = ToSeconds(world_.time().unscaledNow() - animator->triggeredAt());
        if (since >= kHintPulseSeconds) return 1.0f;
        // Draw clears this before it collects the steps, so after a frame it tells whether a pulse
        // was still running.
        animating_ = true;
        // Swings between 0.93 and 1.07 of the sprite's own size.
        return 1.0f + 0.07f * std::sin(since * kHintPulseRate);
    }
    return 1.0f;
}

namespace {

// Whether the file opens and starts as a TrueType or OpenType font (or a collection of them).
bool ReadsAsFont(const std::filesystem::path& file) {
    // With an error code the check returns false on a path that cannot be read, where it would
    // otherwise throw.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    char tag[4] = {};
    // A file shorter than four bytes fails here.
    if (!in.read(tag, sizeof tag)) {
        return false;
    }
    const std::string_view start(tag, sizeof tag);
    // The first tag contains zero bytes, so its length is given; as a plain literal it would end
    // at the first of them.
    return start == std::string_view("\0\1\0\0", 4) || start == "true" || start == "OTTO" || start == "ttcf";
}

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

// Picks the chosen font if it reads as one, else the first DejaVu file that exists, and throws
// with the list of places tried when there is none.
std::filesystem::path SdlWindow::FindFont() {
    std::vector<std::filesystem::path> places;
    if (const char* chosen = std::getenv("GEMWICK_FONT"); chosen != nullptr && *chosen != '\0') {
        // The content is checked here because the user may name any file. A bad choice is reported
        // and the search goes on.
        if (ReadsAsFont(chosen)) {
            return chosen;
        }
        std::fprintf(stderr, "GEMWICK_FONT: %s cannot be read as a font; using DejaVu Sans instead\n", chosen);
    }
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                               "/usr/local/share/fonts"}) {
        // Within a folder bold comes before regular, but folder order counts first: a regular face
        // in the first folder wins over a bold one in the second.
        places.push_back(std::filesystem::path(folder) / "DejaVuSans-Bold.ttf");
        places.push_back(std::filesystem::path(folder) / "DejaVuSans.ttf");
    }
    for (const auto& place : places) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) {
            return place;
        }
    }
    std::string message = "no DejaVu Sans font found (install fonts-dejavu-core or set GEMWICK_FONT); looked in:";
    for (const auto& place : places) message += "\n  " + place.string();
    throw std::runtime_error(message);
}

SdlWindow::SdlWindow(World& world, const SpriteArt& art, const std::string& title, int width, int height, bool vsync)
    : world_(world), art_(art) {
    // Looked for before SDL starts, so a missing font throws with nothing yet to undo.
    fontPath_ = FindFont();
    // Without a display SDL would fall back to drawing off screen, and the game would run
    // invisibly; only a driver asked for by name (the tests' dummy one) may do that.
    const bool driverChosen = Set("SDL_VIDEODRIVER");
    if (!driverChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        throw std::runtime_error(kNoDisplay);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL could not start its video: ") + SDL_GetError());
    }
    // SDL may still have settled on a driver that shows nothing even though a display variable was
    // set. That is refused too, unless the driver was asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driverChosen && driver != nullptr &&
                                                          (std::string_view(driver) == "offscreen" ||
                                                           std::string_view(driver) == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(kNoDisplay);
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
    // SDL reads this hint when a texture is created, so it is set before any exists. It asks for
    // smooth scaling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touches are handled as finger events; without this SDL would also send them as mouse events,
    // and each tap would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With high density allowed, the renderer may have more pixels than the window has points.
    // PumpEvents converts between the two.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        throw std::runtime_error(std::string("SDL could not open a window: ") + SDL_GetError());
    }
    // A software renderer stands in when no accelerated one can be made.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("SDL could not make a renderer: ") + SDL_GetError());
    }
    // Lets filled rectangles with an alpha below 1 mix with what lies under them; the renderer's
    // default overwrites it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    UpdateScreenSize();
}

// Takes things down in order of dependence: textures before their renderer, the renderer before
// its window, and fonts before SDL_ttf itself.
SdlWindow::~SdlWindow() {
    for (auto& [name, texture] : sprites_) SDL_DestroyTexture(texture);
    for (auto& [name, texture] : texts_) SDL_DestroyTexture(texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    TTF_Quit();
    // The last of SDL: this also lets go of its system bus connection.
    SDL_Quit();
}

void SdlWindow::UpdateScreenSize() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // An empty output size is ignored and the last good one kept, as other code scales by these
    // numbers.
    if (w > 0 && h > 0) {
        world_.screen().width = w;
        world_.screen().height = h;
    }
}

// Handles the waiting events and returns false on a request to quit, which leaves any later ones
// in the queue.
bool SdlWindow::PumpEvents() {
    // Window points to renderer pixels (they differ on high-density screens), y up.
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Screen& screen = world_.screen();
    // With a 400x300 window on an 800x600 screen, a click at (100, 75) becomes x = 200 and y = 600
    // - 150 = 450.
    const auto toScreen = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * static_cast<float>(screen.width) / static_cast<float>(windowW),
                    static_cast<float>(screen.height) -
                        static_cast<float>(y) * static_cast<float>(screen.height) / static_cast<float>(windowH)};
    };
    // Finger positions come as fractions of the window from its top left, so no window size is
    // needed: (0.25, 0.25) on an 800x600 screen gives (200, 450).
    const auto fingerToScreen = [&](float x, float y) {
        return Vec2{x * static_cast<float>(screen.width), (1 - y) * static_cast<float>(screen.height)};
    };
    Input& input = world_.input();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) return false;
        // While the window does not drive the world, only quitting and F11 count; all other events
        // are taken off the queue and dropped.
        if (!drivesWorld_) {
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) ToggleFullScreen();
            continue;
        }
        switch (event.type) {
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateScreenSize();
                        // The steps may come out the same after a resize, so the comparison in
                        // Draw alone could leave old pixels on screen.
                        stale_ = true;
                        break;
                    // The desktop lost the window's pixels (uncovered, moved between screens).
                    case SDL_WINDOWEVENT_EXPOSED: stale_ = true; break;
                    // A window out of sight or out of focus is a phone's game in the background.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST: world_.SetApplicationPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world_.SetApplicationPaused(false); break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: world_.SetApplicationPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: world_.SetApplicationPaused(false); break;
            case SDL_TEXTINPUT: input.PushText(event.text.text); break;
            case SDL_KEYDOWN:
                // A held key counts once, backspace included.
                if (event.key.repeat != 0) break;
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) input.PushBackKey();
                // Backspace travels in the text stream, so it keeps its place between typed
                // letters.
                if (event.key.keysym.sym == SDLK_BACKSPACE) input.PushText("\b");
                if (event.key.keysym.sym == SDLK_F11) ToggleFullScreen();
                // F11 lies in this range too, so it both switches full screen and reaches the
                // world as a key.
                if (event.key.keysym.sym >= SDLK_F1 && event.key.keysym.sym <= SDLK_F12) {
                    // The codes for F1 to F12 follow one another: F5 is 4 past F1, which gives 5.
                    input.PushKeyDown(FunctionKey(static_cast<int>(event.key.keysym.sym - SDLK_F1) + 1));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Skips mouse events that SDL made from touches, as the finger cases below already
                // report those.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    input.PushPointerDown(toScreen(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    input.PushPointerUp(toScreen(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) input.PushPointerMove(toScreen(event.motion.x, event.motion.y));
                break;
            case SDL_FINGERDOWN: input.PushPointerDown(fingerToScreen(event.tfinger.x, event.tfinger.y)); break;
            case SDL_FINGERMOTION: input.PushPointerMove(fingerToScreen(event.tfinger.x, event.tfinger.y)); break;
            case SDL_FINGERUP: input.PushPointerUp(fingerToScreen(event.tfinger.x, event.tfinger.y)); break;
            default: break;
        }
    }
    return true;
}

// Opens each size once. Sizes are clamped before the lookup, so 3 and 6 share one font.
TTF_Font* SdlWindow::Font(int pixels) {
    pixels = std::clamp(pixels, 6, 400);
    if (auto found = fonts_.find(pixels); found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixels);
    // A failed open is stored as null too and not tried again; callers get the null.
    fonts_[pixels] = font;
    return font;
}

// Returns the cached texture or paints it now. Null means either that this frame's painting time
// is used up or that the texture could not be made; callers skip the sprite in both cases.
SDL_Texture* SdlWindow::SpriteTexture(std::string_view name) {
    if (auto found = sprites_.find(name); found != sprites_.end()) {
        return found->second;
    }
    // The time is checked before a painting, not during it, so one slow sprite may go past 3 ms,
    // but each frame that needs a new sprite paints at least one. A screenshot frame waits for
    // nothing and paints them all.
    if (!paintEverything_ && paintedMs_ >= kPaintBudgetMs) {
        paintingWaits_ = true;
        return nullptr;
    }
    const auto paintStart = std::chrono::steady_clock::now();
    SDL_Texture* texture = nullptr;
    // The word is what follows the ten letters of "compliment": "complimentSweet" is lettered as
    // "Sweet!". The name "complimentText" is painted by the art like any other sprite.
    if (name.starts_with("compliment") && name != "complimentText") {
        // The praise words are lettering rather than shapes.
        const std::string word = std::string(name.substr(10)) + "!";
        TTF_Font* font = Font(96);
        if (font != nullptr) {
            // An outline of 6 widens the surface by 6 pixels on each side, so the fill below is
            // placed at (6, 6) to sit in its middle.
            TTF_SetFontOutline(font, 6);
            SDL_Surface* outline = TTF_RenderUTF8_Blended(font, word.c_str(), SDL_Color{120, 40, 20, 255});
            // The font is shared through Font(), so the outline is switched off again before
            // anything else is lettered with it.
            TTF_SetFontOutline(font, 0);
            SDL_Surface* fill = TTF_RenderUTF8_Blended(font, word.c_str(), SDL_Color{255, 220, 80, 255});
            if (outline != nullptr && fill != nullptr) {
                SDL_Rect at{6, 6, fill->w, fill->h};
                SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(fill, nullptr, outline, &at);
                texture = SDL_CreateTextureFromSurface(renderer_, outline);
            }
            if (outline != nullptr) SDL_FreeSurface(outline);
            if (fill != nullptr) SDL_FreeSurface(fill);
        }
    } else {
        Picture picture = art_.Paint(name, kSpritePixels);
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.size, picture.size);
        // The last argument is the length of a row: four bytes for each pixel.
        if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, picture.rgba.data(), picture.size * 4);
    }
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Stored even when null, so a sprite that failed is not tried again each frame.
    sprites_.emplace(std::string(name), texture);
    // Counts both painting and texture creation towards the frame's budget.
    paintedMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintStart).count();
    return texture;
}

// Sparks of a burst, each on its own fixed direction, flung out and fading with the burst's age.
void SdlWindow::DrawBurst(SDL_Texture* spark, const ParticleSystem& particles, Vec2 centre, float pixelsPerUnit,
                          Color color) {
    // The burst's progress from 0 to 1. The lower bound on duration avoids dividing by zero.
    const float t = std::clamp(particles.age() / std::max(particles.duration, 0.01f), 0.0f, 1.0f);
    // Goes from 0.2 to 1.3 units, fast at first and then slower: a quarter of the way through, the
    // root is 0.5 and the distance is already 0.75.
    const float distance = (0.2f + 1.1f * std::sqrt(t)) * pixelsPerUnit;
    // Shrinks from 0.22 to 0.088 units.
    const float size = pixelsPerUnit * 0.22f * (1 - 0.6f * t);
    for (int i = 0; i < particles.count; ++i) {
        // An offset that repeats every three sparks breaks the even spacing. It depends on the
        // index alone, so a spark keeps its direction from frame to frame.
        const float angle = 2 * 3.14159265f * (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) /
                            static_cast<float>(particles.count);
        // The index gives each spark its own reach: sparks 0 to 4 get 0.7, 0.85, 1, 0.775 and
        // 0.925 of the distance.
        const float reach = distance * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
        Copy(spark, centre.x + std::cos(angle) * reach - size / 2, centre.y - std::sin(angle) * reach - size / 2, size,
             size)
            .Tint({color.r, color.g, color.b, 1 - t});
    }
}

// Callers finish the returned step before they add another, because growing the list may move it.
SdlWindow::DrawStep& SdlWindow::AddStep(DrawStep::Kind kind, float x, float y, float w, float h) {
    DrawStep& step = steps_.emplace_back();
    step.kind = kind;
    step.x = x;
    step.y = y;
    step.w = w;
    step.h = h;
    return step;
}

// Colours are kept as bytes, so a change too small to show does not make the frame differ from the
// last one.
void SdlWindow::DrawStep::Tint(Color color) {
    r = Byte(color.r);
    g = Byte(color.g);
    b = Byte(color.b);
    a = Byte(color.a);
}

void SdlWindow::Fill(float x, float y, float w, float h, Color color) {
    AddStep(DrawStep::Kind::Fill, x, y, w, h).Tint(color);
}

// Adds a copy of the texture into the box. The caller sets tint, angle, mirroring or a part of the
// texture on the returned step.
SdlWindow::DrawStep& SdlWindow::Copy(SDL_Texture* texture, float x, float y, float w, float h) {
    DrawStep& step = AddStep(DrawStep::Kind::Copy, x, y, w, h);
    step.texture = texture;
    return step;
}

void SdlWindow::Run(const DrawStep& step) {
    const SDL_FRect box{step.x, step.y, step.w, step.h};
    switch (step.kind) {
        case DrawStep::Kind::Fill:
            SDL_SetRenderDrawColor(renderer_, step.r, step.g, step.b, step.a);
            SDL_RenderFillRectF(renderer_, &box);
            break;
        case DrawStep::Kind::Copy: {
            const SDL_Rect src{step.src[0], step.src[1], step.src[2], step.src[3]};
            // Tint and alpha stay on the texture, and several steps may share one, so both are set
            // before each copy.
            SDL_SetTextureColorMod(step.texture, step.r, step.g, step.b);
            SDL_SetTextureAlphaMod(step.texture, step.a);
            const SDL_Rect* part = step.wholeTexture ? nullptr : &src;
            // Turning and mirroring need the extended call; an upright copy uses the plain one.
            if (step.turns) {
                SDL_RenderCopyExF(renderer_, step.texture, part, &box, step.angle, nullptr,
                                  step.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(renderer_, step.texture, part, &box);
            }
            break;
        }
        case DrawStep::Kind::Clip: {
            const SDL_Rect clip{static_cast<int>(step.x), static_cast<int>(step.y), static_cast<int>(step.w),
                                static_cast<int>(step.h)};
            SDL_RenderSetClipRect(renderer_, &clip);
            break;
        }
        // A null rectangle turns clipping off altogether; there is no outer clip to return to.
        case DrawStep::Kind::Unclip: SDL_RenderSetClipRect(renderer_, nullptr); break;
    }
}

// Adds steps for what the main camera shows: sprites by sorting order, then the bursts above them.
// Without a camera it adds nothing.
void SdlWindow::DrawSprites() {
    const Camera* camera = world_.mainCamera();
    if (camera == nullptr) {
        return;
    }
    const Screen& screen = world_.screen();
    // The orthographic size is half the visible height: 1000 pixels at size 5 give 100 pixels a
    // unit.
    const float pixelsPerUnit = static_cast<float>(screen.height) / (2 * camera->orthographicSize);
    // Only what is live is drawn: the idle pooled objects cost nothing here.
    std::vector<const SpriteRenderer*>& sprites = drawnSprites_;
    // Both lists are members, so their memory is reused from frame to frame.
    std::vector<const ParticleSystem*>& bursts = drawnBursts_;
    world_.CollectLive(sprites);
    world_.CollectLive(bursts);
    std::erase_if(sprites, [](const SpriteRenderer* sprite) { return sprite->gameObject().destroyed(); });
    // A burst on a widget is drawn with its canvas, above what the camera shows.
    std::erase_if(bursts, [](const ParticleSystem* burst) {
        return burst->gameObject().destroyed() || !burst->isPlaying() ||
               burst->gameObject().GetComponent<ui::RectTransform>() != nullptr;
    });
    // A stable sort keeps sprites of equal order as they were collected. An unstable one could
    // swap overlapping sprites between frames and make a still board look changed.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder() < b->sortingOrder(); });
    // The clip rectangle's pixels, y down, for the sprites the camera clips.
    std::optional<SDL_Rect> clip;
    if (camera->clipRect && !camera->clipTag.empty()) {
        const Rect& r = *camera->clipRect;
        // Screen points have y up, so `low` is the bottom left corner and `high` the top right.
        const Vec2 low = camera->WorldToScreenPoint({r.center.x - r.size.x / 2, r.center.y - r.size.y / 2, 0});
        const Vec2 high = camera->WorldToScreenPoint({r.center.x + r.size.x / 2, r.center.y + r.size.y / 2, 0});
        // The top edge comes from the upper corner: on a 600 pixel screen, high.y = 500 gives a
        // top of 100.
        clip = SDL_Rect{static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(static_cast<float>(screen.height) - high.y)),
                        static_cast<int>(std::ceil(high.x - low.x)), static_cast<int>(std::ceil(high.y - low.y))};
    }
    bool clipping = false;
    for (const SpriteRenderer* sprite : sprites) {
        const bool clipped = clip && sprite->gameObject().CompareTag(camera->clipTag);
        // A clip step is added only where the state changes, so a run of clipped sprites shares
        // one.
        if (clipped != clipping) {
            if (clipped) {
                AddStep(DrawStep::Kind::Clip, static_cast<float>(clip->x), static_cast<float>(clip->y),
                        static_cast<float>(clip->w), static_cast<float>(clip->h));
            } else {
                AddStep(DrawStep::Kind::Unclip, 0, 0, 0, 0);
            }
            clipping = clipped;
        }
        // Asked for before the alpha is looked at, so a sprite that is still invisible gets
        // painted ahead of being shown.
        SDL_Texture* texture = SpriteTexture(sprite->sprite());
        const Color color = sprite->color();
        if (texture == nullptr || color.a <= 0) continue;
        const Transform& transform = sprite->transform();
        const Vec2 at = camera->WorldToScreenPoint(transform.position());
        const Vec3 scale = transform.lossyScale();
        const float pose = Pose(sprite->gameObject());
        // A negative scale must not give a negative width, so only its amount is used.
        float w = sprite->size().x * std::fabs(scale.x) * pixelsPerUnit * pose;
        float h = sprite->size().y * std::fabs(scale.y) * pixelsPerUnit * pose;
        int textureW = 0;
        int textureH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
        // Lettering keeps its own proportions inside the sprite's box.
        if (textureW != textureH && textureH > 0) {
            const float aspect = static_cast<float>(textureW) / static_cast<float>(textureH);
            // Fits the larger dimension and shrinks the other: a 400x100 texture in a 100x100 box
            // has an aspect of 4 and is drawn 100x25.
            if (w / h > aspect) w = h * aspect; else h = w / aspect;
        }
        // The position is the sprite's centre with y up; the step wants the top left corner with y
        // down.
        DrawStep& step = Copy(texture, at.x - w / 2, static_cast<float>(screen.height) - at.y - h / 2, w, h);
        step.Tint(color);
        step.turns = true;
        // SDL turns clockwise on screen, the opposite way from the transform, hence the sign.
        step.angle = -transform.rotation();
    }
    // Ends a clip still open after the last sprite, or the bursts and canvases would be cut by it.
    if (clipping) AddStep(DrawStep::Kind::Unclip, 0, 0, 0, 0);
    SDL_Texture* spark = SpriteTexture("spark");
    for (const ParticleSystem* burst : bursts) {
        // The spark may still be waiting for painting time; the bursts then miss this frame.
        if (spark == nullptr) break;
        const Vec2 at = camera->WorldToScreenPoint(burst->transform().position());
        DrawBurst(spark, *burst, {at.x, static_cast<float>(screen.height) - at.y}, pixelsPerUnit,
                  art_.SparkColor(burst->gameObject().name()));
    }
}

// Draws text inside the given box, in pixels with y down. The fitted text is cached as a white
// texture, then scaled if needed and tinted. Alignment is 0 for left, 1 for centre and 2 for
// right.
void SdlWindow::DrawText(const std::string& text, float x, float y, float w, float h, int pixels, int alignment,
                         const Color& color, bool keepEnd) {
    if (text.empty() || pixels <= 0) return;
    // Holds what decides the texture's pixels. Colour is left out because it is applied as a tint,
    // so a fading text needs only one texture. The text comes last, so a bar inside it cannot be
    // mistaken for a separator.
    const std::string key = std::to_string(pixels) + "|" + std::to_string(alignment) + "|" +
                            std::to_string(static_cast<int>(w)) + "|" + std::to_string(static_cast<int>(h)) + "|" +
                            (keepEnd ? "e|" : "|") + text;
    SDL_Texture* texture = nullptr;
    if (auto found = texts_.find(key); found != texts_.end()) {
        texture = found->second;
    } else {
        if (texts_.size() > kTextCacheLimit) {
            for (auto& [name, old] : texts_) SDL_DestroyTexture(old);
            texts_.clear();
            // A new texture may take an old one's address: the shown steps no longer say the
            // screen's pixels.
            stale_ = true;
        }
        if (Font(pixels) == nullptr) return;
        // The width of one line at a given size; an empty line, or one SDL_ttf cannot measure,
        // counts as 0.
        const MeasureLine measure = [this](std::string_view line, int size) {
            int width = 0;
            if (line.empty() || TTF_SizeUTF8(Font(size), std::string(line).c_str(), &width, nullptr) != 0) return 0.0f;
            return static_cast<float>(width);
        };
        const LineHeight lineHeight = [this](int size) { return static_cast<float>(TTF_FontLineSkip(Font(size))); };
        // May break the text into lines and lower the size, but not below the least legible one.
        // Further shrinking is done by scaling the texture below.
        FittedText fitted = FitText(text, w, h, pixels, static_cast<int>(ui::kMinTextPixels), measure, lineHeight, keepEnd);
        // One word (a number, a price, a time) stays whole and is drawn smaller when it does
        // not fit at the least size.
        if (fitted.shortened && text.find_first_of(" \n") == std::string::npos) fitted.text = text;
        // The fitted size may be smaller than the one asked for, so the font is looked up again.
        TTF_Font* font = Font(fitted.pixels);
        // The alignment stays on the shared font, so it is set before each text is rendered.
        TTF_SetFontWrappedAlign(font, alignment == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : alignment == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
        // The lines are broken already: the renderer breaks only at their ends.
        const SDL_Color white{255, 255, 255, 255};
        // A wrap width of 0 makes SDL_ttf break only at newlines.
        SDL_Surface* surface = fitted.text.find('\n') != std::string::npos
                                   ? TTF_RenderUTF8_Blended_Wrapped(font, fitted.text.c_str(), white, 0)
                                   : TTF_RenderUTF8_Blended(font, fitted.text.c_str(), white);
        if (surface == nullptr) return;
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        texts_[key] = texture;
    }
    if (texture == nullptr) return;
    int textureW = 0;
    int textureH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
    // Text never leaves its box: a line longer or taller than the box is drawn smaller.
    const float fit = std::min({1.0f, w / std::max(1.0f, static_cast<float>(textureW)),
                                h / std::max(1.0f, static_cast<float>(textureH))});
    // A 200x20 texture in a 100x50 box gets a fit of 0.5 and is drawn 100x10. The factor never
    // exceeds 1, so small text is not blown up.
    const float tw = static_cast<float>(textureW) * fit;
    const float th = static_cast<float>(textureH) * fit;
    // With x = 10, w = 100 and a text 60 wide, left starts at 10, centre at 30 and right at 50.
    const float left = alignment == 0 ? x : alignment == 2 ? x + w - tw : x + (w - tw) / 2;
    const float top = y + (h - th) / 2;
    // A soft shadow keeps light text readable on light art; dark text (a field's placeholder)
    // would only smear.
    if (0.3f * color.r + 0.55f * color.g + 0.15f * color.b > 0.5f) {
        // The shadow grows with the text: 48 pixels of height move it 2 down and 1.4 right, and it
        // moves down at least 1.
        const float offset = std::max(1.0f, th / 24.0f);
        // The shadow goes in first, to lie under the text, and takes its alpha from it so that
        // both fade together.
        Copy(texture, left + offset * 0.7f, top + offset, tw, th).Tint({30 / 255.0f, 10 / 255.0f, 40 / 255.0f, color.a * 0.6f});
    }
    Copy(texture, left, top, tw, th).Tint(color);
}

namespace {

// Walks up the parents, starting above the object, so an object does not count as under itself.
bool IsUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* up = object.transform().parent(); up != nullptr; up = up->transform().parent()) {
        if (up == &ancestor) return true;
    }
    return false;
}

}  // namespace

// Adds steps for each root canvas by sorting order, over what DrawSprites added. Each widget gives
// its image, its burst and then its text.
void SdlWindow::DrawCanvases() {
    std::vector<const ui::Canvas*>& canvases = drawnCanvases_;
    world_.CollectLive(canvases);
    // A canvas draws its tree from the root; one nested in another object's tree is drawn by it.
    std::erase_if(canvases, [](const ui::Canvas* canvas) {
        const GameObject& object = canvas->gameObject();
        // The second test keeps an object with several canvases from being drawn more than once.
        return object.transform().parent() != nullptr || object.GetComponent<ui::Canvas>() != canvas;
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float screenW = static_cast<float>(world_.screen().width);
    const float screenH = static_cast<float>(world_.screen().height);
    for (const ui::Canvas* canvas : canvases) {
        const float scale = canvas->scaleFactor();
        // The viewport of a page that clips its scrolled content, while its content is drawn.
        const GameObject* clippedBy = nullptr;
        for (GameObject* object : canvas->DrawOrder()) {
            const auto* box = object->GetComponent<ui::RectTransform>();
            if (box == nullptr) continue;
            // The first object outside the viewport's tree ends the clip, so this relies on
            // DrawOrder giving a page's content in one unbroken run.
            if (clippedBy != nullptr && !IsUnder(*object, *clippedBy)) {
                clippedBy = nullptr;
                AddStep(DrawStep::Kind::Unclip, 0, 0, 0, 0);
            }
            const Rect rect = box->rect();
            const float x = (rect.center.x - rect.size.x / 2) * scale;
            // The rectangle has its centre in canvas units with y up. On a 600 pixel screen at
            // scale 2, a centre at 200 and a height of 50 give a top of 600 - 225 * 2 = 150.
            const float y = screenH - (rect.center.y + rect.size.y / 2) * scale;
            const float w = rect.size.x * scale;
            const float h = rect.size.y * scale;
            // What lies wholly off the screen (most of the map's sections) is neither painted nor drawn.
            const bool offScreen = x + w < 0 || y + h < 0 || x > screenW || y > screenH;
            const auto* image = offScreen ? nullptr : object->GetComponent<ui::Image>();
            if (image != nullptr && image->enabled()) {
                const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
                // An image without a sprite is a plain coloured box.
                if (image->sprite.empty()) {
                    Fill(x, y, w * fill, h, image->color);
                } else if (SDL_Texture* texture = SpriteTexture(image->sprite); texture != nullptr && fill > 0) {
                    DrawStep& step = Copy(texture, x, y, w * fill, h);
                    // A partly filled image is cut, not squeezed: the drawn width and the source
                    // shrink together, so a fill of 0.5 shows the left 64 of 128 pixels.
                    step.wholeTexture = false;
                    // At least one column is taken, so a tiny fill does not round to an empty
                    // source.
                    step.src[2] = std::max(1, static_cast<int>(kSpritePixels * fill));
                    step.src[3] = kSpritePixels;
                    step.Tint(image->color);
                    step.mirrored = box->mirrored();
                    // Only the turning copy in Run can mirror; the angle is left alone.
                    step.turns = step.mirrored;
                }
            }
            // Bursts skip the off-screen test, since sparks fly beyond their widget's box and may
            // still be seen.
            if (const auto* burst = object->GetComponent<ParticleSystem>(); burst != nullptr && burst->isPlaying()) {
                if (SDL_Texture* spark = SpriteTexture("spark")) {
                    DrawBurst(spark, *burst, {x + w / 2, y + h / 2}, kCanvasUnitsPerBurst * scale,
                              art_.SparkColor(object->name()));
                }
            }
            const auto* text = offScreen ? nullptr : object->GetComponent<ui::Text>();
            if (text != nullptr && text->enabled()) {
                // The numbers DrawText expects; anything but left or right is centred.
                const int alignment = text->alignment == ui::Text::Alignment::Left ? 0
                                      : text->alignment == ui::Text::Alignment::Right ? 2 : 1;
                // Small windows keep text legible; the box still bounds it.
                const float pixels = std::max(ui::kMinTextPixels, text->fontSize * scale * box->drawScale());
                // A button's label keeps off its rim: its rounded ends and its edge.
                const GameObject* parent = object->transform().parent();
                const bool label = parent != nullptr && parent->GetComponent<ui::Button>() != nullptr;
                // A 200x60 button insets its label by min(13.2, 20) = 13.2 at each side and 4.8
                // above and below, which leaves a box of 173.6x50.4.
                const float insetX = label ? std::min(h * 0.22f, w * 0.1f) : 0;
                const float insetY = label ? h * 0.08f : 0;
                DrawText(text->text, x + insetX, y + insetY, w - 2 * insetX, h - 2 * insetY,
                         static_cast<int>(std::lround(pixels)), alignment, text->color, text->keepEnd);
            }
            // The clip starts after the page's own image and text, so it affects only what
            // follows. Inside a clipped page another one is not started, as there is a single clip
            // rectangle at a time.
            if (const auto* scroll = object->GetComponent<ui::ScrollRect>();
                clippedBy == nullptr && scroll != nullptr && scroll->clipsContent) {
                clippedBy = object;
                AddStep(DrawStep::Kind::Clip, std::floor(x), std::floor(y), std::ceil(w), std::ceil(h));
            }
        }
        // clippedBy lasts for one canvas only, so a clip still open is ended before the next
        // canvas.
        if (clippedBy != nullptr) AddStep(DrawStep::Kind::Unclip, 0, 0, 0, 0);
    }
}

void SdlWindow::ToggleFullScreen() {
    if (fullScreen_) {
        // Back to the window as it was, however full screen was reached.
        if (borderless_) {
            SDL_SetWindowBordered(window_, SDL_TRUE);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
        }
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        fullScreen_ = false;
        borderless_ = false;
        UpdateScreenSize();
        return;
    }
    // The place and size are saved while still windowed, as the way back needs them.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{0, 0, 0, 0};
    // An unknown display gives a negative index, and the first display is used then.
    const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const bool bounds = SDL_GetDisplayBounds(index, &display) == 0;
    fullScreen_ = true;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && bounds) {
        // A display without a window manager takes no full-screen state: the window stays as
        // it was while SDL draws for the whole screen. A borderless window of the screen's size
        // stands in.
        const std::optional<PixelSize> shown = DisplayedSize(window_);
        // No answer from DisplayedSize is taken as success; only a size known to differ leads to
        // the borderless window.
        if (!shown || (shown->width == display.w && shown->height == display.h)) {
            UpdateScreenSize();
            return;
        }
        // SDL's own full-screen state is dropped first, so that it takes the size and position set
        // below.
        SDL_SetWindowFullscreen(window_, 0);
    }
    if (!bounds) {
        fullScreen_ = false;
        return;
    }
    // Tells the way back to restore the border rather than to leave SDL's full-screen state.
    borderless_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    UpdateScreenSize();
}

// With no event to fill in, SDL leaves the one that arrived in the queue for PumpEvents. A
// negative time would make SDL wait without limit, so it becomes 0.
void SdlWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, std::max(0, milliseconds)); }

// Collects a frame and shows it if anything changed. The result is false only when a wanted
// screenshot could not be saved; presented_ tells whether the frame was shown.
bool SdlWindow::Draw(const std::optional<std::filesystem::path>& screenshot) {
    if (drivesWorld_) UpdateScreenSize();
    // These flags describe one frame: Pose and SpriteTexture set them while the steps are
    // collected, so they are cleared before that.
    animating_ = false;
    paintedMs_ = 0;
    paintEverything_ = screenshot.has_value();
    paintingWaits_ = false;
    steps_.clear();
    const Screen& screen = world_.screen();
    // A deep violet backdrop, lighter towards the top.
    for (int band = 0; band < 16; ++band) {
        const float t = static_cast<float>(band) / 15.0f;
        // Each band is one pixel taller than its share, so rounding leaves no gap between two. The
        // next band covers the extra.
        Fill(0, static_cast<float>(screen.height) * static_cast<float>(band) / 16.0f, static_cast<float>(screen.width),
             static_cast<float>(screen.height) / 16.0f + 1,
             {0.28f - 0.14f * t, 0.16f - 0.08f * t, 0.42f - 0.16f * t, 1});
    }
    DrawSprites();
    DrawCanvases();
    // When the new list equals the shown one, the window already has these pixels and nothing is
    // rendered.
    presented_ = stale_ || screenshot.has_value() || steps_ != shown_;
    if (!presented_) return true;
    for (const DrawStep& step : steps_) Run(step);
    bool saved = true;
    // Read before presenting, because the back buffer's content is not defined afterwards.
    if (screenshot) saved = SaveScreenshot(*screenshot);
    SDL_RenderPresent(renderer_);
    // The list just run becomes the one to compare with, and the old list's memory serves the next
    // frame.
    std::swap(steps_, shown_);
    stale_ = false;
    return saved;
}

// Reads back what has been rendered and writes it as a PNG, so the steps must have run before.
// False when either part fails.
bool SdlWindow::SaveScreenshot(const std::filesystem::path& path) {
    const Screen& screen = world_.screen();
    // Four bytes a pixel: 800x600 takes 1,920,000 bytes. The sizes are widened before multiplying,
    // so the product is not limited to an int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) * 4);
    // This format puts the bytes in the order R, G, B, A on any machine, as WritePng expects them.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), screen.width * 4) != 0) {
        return false;
    }
    // The frame is opaque whatever the back buffer keeps in its alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return WritePng(path, screen.width, screen.height, pixels);
}

}  // namespace engine::sdl
