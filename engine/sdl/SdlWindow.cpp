#include "engine/sdl/SdlWindow.h"

#include <algorithm>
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

constexpr int kSpritePixels = 128;
constexpr std::size_t kTextCacheLimit = 512;
constexpr float kMinTextPixels = 14.0f;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Sparks of a burst, each on its own fixed direction, flung out and fading with the burst's age.
void DrawBurst(SDL_Renderer* renderer, SDL_Texture* spark, const ParticleSystem& particles, Vec2 centre,
               float pixelsPerUnit, Color color) {
    const float t = std::clamp(particles.age() / std::max(particles.duration, 0.01f), 0.0f, 1.0f);
    const float distance = (0.2f + 1.1f * std::sqrt(t)) * pixelsPerUnit;
    const float size = pixelsPerUnit * 0.22f * (1 - 0.6f * t);
    SDL_SetTextureColorMod(spark, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(spark, Byte(1 - t));
    for (int i = 0; i < particles.count; ++i) {
        const float angle = 2 * 3.14159265f * (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) /
                            static_cast<float>(particles.count);
        const float reach = distance * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
        const SDL_FRect box{centre.x + std::cos(angle) * reach - size / 2, centre.y - std::sin(angle) * reach - size / 2,
                            size, size};
        SDL_RenderCopyF(renderer, spark, nullptr, &box);
    }
}

}  // namespace

float SdlWindow::Pose(const GameObject& object) {
    // The animator's last trigger stands for the state it left the object in: a pressed tile is
    // lifted, a hinted one pulses until the hint ends.
    const auto* animator = object.GetComponent<Animator>();
    if (animator == nullptr) return 1.0f;
    const std::string& state = animator->lastTrigger();
    if (state == "Pressed") return 1.15f;
    if (state == "SuggestedMatch") {
        animating_ = true;
        return 1.0f + 0.07f * std::sin(world_.time().unscaledTime() * 7.0f);
    }
    return 1.0f;
}

namespace {

// Whether the file opens and starts as a TrueType or OpenType font (or a collection of them).
bool ReadsAsFont(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    char tag[4] = {};
    if (!in.read(tag, sizeof tag)) {
        return false;
    }
    const std::string_view start(tag, sizeof tag);
    return start == std::string_view("\0\1\0\0", 4) || start == "true" || start == "OTTO" || start == "ttcf";
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::filesystem::path SdlWindow::FindFont() {
    std::vector<std::filesystem::path> places;
    if (const char* chosen = std::getenv("GEMWICK_FONT"); chosen != nullptr && *chosen != '\0') {
        if (ReadsAsFont(chosen)) {
            return chosen;
        }
        std::fprintf(stderr, "GEMWICK_FONT: %s cannot be read as a font; using DejaVu Sans instead\n", chosen);
    }
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                               "/usr/local/share/fonts"}) {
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
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driverChosen && driver != nullptr &&
                                                          (std::string_view(driver) == "offscreen" ||
                                                           std::string_view(driver) == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(kNoDisplay);
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        throw std::runtime_error(std::string("SDL could not open a window: ") + SDL_GetError());
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("SDL could not make a renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    UpdateScreenSize();
}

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
    if (w > 0 && h > 0) {
        world_.screen().width = w;
        world_.screen().height = h;
    }
}

bool SdlWindow::PumpEvents() {
    // Window points to renderer pixels (they differ on high-density screens), y up.
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Screen& screen = world_.screen();
    const auto toScreen = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * static_cast<float>(screen.width) / static_cast<float>(windowW),
                    static_cast<float>(screen.height) -
                        static_cast<float>(y) * static_cast<float>(screen.height) / static_cast<float>(windowH)};
    };
    const auto fingerToScreen = [&](float x, float y) {
        return Vec2{x * static_cast<float>(screen.width), (1 - y) * static_cast<float>(screen.height)};
    };
    Input& input = world_.input();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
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
                if (event.key.repeat != 0) break;
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) input.PushBackKey();
                if (event.key.keysym.sym == SDLK_BACKSPACE) input.PushText("\b");
                if (event.key.keysym.sym == SDLK_F11) ToggleFullScreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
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

TTF_Font* SdlWindow::Font(int pixels) {
    pixels = std::clamp(pixels, 6, 400);
    if (auto found = fonts_.find(pixels); found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixels);
    fonts_[pixels] = font;
    return font;
}

SDL_Texture* SdlWindow::SpriteTexture(std::string_view name) {
    if (auto found = sprites_.find(name); found != sprites_.end()) {
        return found->second;
    }
    SDL_Texture* texture = nullptr;
    if (name.starts_with("compliment") && name != "complimentText") {
        // The praise words are lettering rather than shapes.
        const std::string word = std::string(name.substr(10)) + "!";
        TTF_Font* font = Font(96);
        if (font != nullptr) {
            TTF_SetFontOutline(font, 6);
            SDL_Surface* outline = TTF_RenderUTF8_Blended(font, word.c_str(), SDL_Color{120, 40, 20, 255});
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
        if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, picture.rgba.data(), picture.size * 4);
    }
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    sprites_.emplace(std::string(name), texture);
    return texture;
}

void SdlWindow::DrawSprites() {
    const Camera* camera = world_.mainCamera();
    if (camera == nullptr) {
        return;
    }
    const Screen& screen = world_.screen();
    const float pixelsPerUnit = static_cast<float>(screen.height) / (2 * camera->orthographicSize);
    // Only what is live is drawn: the idle pooled objects cost nothing here.
    std::vector<const SpriteRenderer*>& sprites = drawnSprites_;
    std::vector<const ParticleSystem*>& bursts = drawnBursts_;
    world_.CollectLive(sprites);
    world_.CollectLive(bursts);
    std::erase_if(sprites, [](const SpriteRenderer* sprite) { return sprite->gameObject().destroyed(); });
    std::erase_if(bursts, [](const ParticleSystem* burst) {
        return burst->gameObject().destroyed() || !burst->isPlaying();
    });
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder() < b->sortingOrder(); });
    // The clip rectangle's pixels, y down, for the sprites the camera clips.
    std::optional<SDL_Rect> clip;
    if (camera->clipRect && !camera->clipTag.empty()) {
        const Rect& r = *camera->clipRect;
        const Vec2 low = camera->WorldToScreenPoint({r.center.x - r.size.x / 2, r.center.y - r.size.y / 2, 0});
        const Vec2 high = camera->WorldToScreenPoint({r.center.x + r.size.x / 2, r.center.y + r.size.y / 2, 0});
        clip = SDL_Rect{static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(static_cast<float>(screen.height) - high.y)),
                        static_cast<int>(std::ceil(high.x - low.x)), static_cast<int>(std::ceil(high.y - low.y))};
    }
    bool clipping = false;
    for (const SpriteRenderer* sprite : sprites) {
        const bool clipped = clip && sprite->gameObject().CompareTag(camera->clipTag);
        if (clipped != clipping) {
            SDL_RenderSetClipRect(renderer_, clipped ? &*clip : nullptr);
            clipping = clipped;
        }
        SDL_Texture* texture = SpriteTexture(sprite->sprite());
        const Color color = sprite->color();
        if (texture == nullptr || color.a <= 0) continue;
        const Transform& transform = sprite->transform();
        const Vec2 at = camera->WorldToScreenPoint(transform.position());
        const Vec3 scale = transform.lossyScale();
        const float pose = Pose(sprite->gameObject());
        float w = sprite->size().x * std::fabs(scale.x) * pixelsPerUnit * pose;
        float h = sprite->size().y * std::fabs(scale.y) * pixelsPerUnit * pose;
        int textureW = 0;
        int textureH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
        // Lettering keeps its own proportions inside the sprite's box.
        if (textureW != textureH && textureH > 0) {
            const float aspect = static_cast<float>(textureW) / static_cast<float>(textureH);
            if (w / h > aspect) w = h * aspect; else h = w / aspect;
        }
        const SDL_FRect box{at.x - w / 2, static_cast<float>(screen.height) - at.y - h / 2, w, h};
        SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
        SDL_SetTextureAlphaMod(texture, Byte(color.a));
        SDL_RenderCopyExF(renderer_, texture, nullptr, &box, -transform.rotation(), nullptr, SDL_FLIP_NONE);
    }
    if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Texture* spark = SpriteTexture("spark");
    for (const ParticleSystem* burst : bursts) {
        const Vec2 at = camera->WorldToScreenPoint(burst->transform().position());
        DrawBurst(renderer_, spark, *burst, {at.x, static_cast<float>(screen.height) - at.y}, pixelsPerUnit,
                  art_.SparkColor(burst->gameObject().name()));
    }
}

void SdlWindow::DrawText(const std::string& text, float x, float y, float w, float h, int pixels, int alignment,
                         const Color& color, bool keepEnd) {
    if (text.empty() || pixels <= 0) return;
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
        }
        if (Font(pixels) == nullptr) return;
        const MeasureLine measure = [this](std::string_view line, int size) {
            int width = 0;
            if (line.empty() || TTF_SizeUTF8(Font(size), std::string(line).c_str(), &width, nullptr) != 0) return 0.0f;
            return static_cast<float>(width);
        };
        const LineHeight lineHeight = [this](int size) { return static_cast<float>(TTF_FontLineSkip(Font(size))); };
        FittedText fitted = FitText(text, w, h, pixels, static_cast<int>(kMinTextPixels), measure, lineHeight, keepEnd);
        // One word (a number, a price, a time) stays whole and is drawn smaller when it does
        // not fit at the least size.
        if (fitted.shortened && text.find_first_of(" \n") == std::string::npos) fitted.text = text;
        TTF_Font* font = Font(fitted.pixels);
        TTF_SetFontWrappedAlign(font, alignment == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : alignment == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
        // The lines are broken already: the renderer breaks only at their ends.
        const SDL_Color white{255, 255, 255, 255};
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
    const float tw = static_cast<float>(textureW) * fit;
    const float th = static_cast<float>(textureH) * fit;
    const float left = alignment == 0 ? x : alignment == 2 ? x + w - tw : x + (w - tw) / 2;
    const float top = y + (h - th) / 2;
    // A soft shadow keeps light text readable on light art; dark text (a field's placeholder)
    // would only smear.
    if (0.3f * color.r + 0.55f * color.g + 0.15f * color.b > 0.5f) {
        const float offset = std::max(1.0f, th / 24.0f);
        const SDL_FRect shadow{left + offset * 0.7f, top + offset, tw, th};
        SDL_SetTextureColorMod(texture, 30, 10, 40);
        SDL_SetTextureAlphaMod(texture, Byte(color.a * 0.6f));
        SDL_RenderCopyF(renderer_, texture, nullptr, &shadow);
    }
    const SDL_FRect box{left, top, tw, th};
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    SDL_RenderCopyF(renderer_, texture, nullptr, &box);
}

void SdlWindow::DrawCanvases() {
    std::vector<const ui::Canvas*>& canvases = drawnCanvases_;
    world_.CollectLive(canvases);
    // A canvas draws its tree from the root; one nested in another object's tree is drawn by it.
    std::erase_if(canvases, [](const ui::Canvas* canvas) {
        const GameObject& object = canvas->gameObject();
        return object.transform().parent() != nullptr || object.GetComponent<ui::Canvas>() != canvas;
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float screenH = static_cast<float>(world_.screen().height);
    for (const ui::Canvas* canvas : canvases) {
        const float scale = canvas->scaleFactor();
        for (GameObject* object : canvas->DrawOrder()) {
            const auto* box = object->GetComponent<ui::RectTransform>();
            if (box == nullptr) continue;
            const Rect rect = box->rect();
            const float x = (rect.center.x - rect.size.x / 2) * scale;
            const float y = screenH - (rect.center.y + rect.size.y / 2) * scale;
            const float w = rect.size.x * scale;
            const float h = rect.size.y * scale;
            if (const auto* image = object->GetComponent<ui::Image>(); image != nullptr && image->enabled()) {
                const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
                const SDL_FRect dst{x, y, w * fill, h};
                if (image->sprite.empty()) {
                    SDL_SetRenderDrawColor(renderer_, Byte(image->color.r), Byte(image->color.g), Byte(image->color.b),
                                           Byte(image->color.a));
                    SDL_RenderFillRectF(renderer_, &dst);
                } else if (SDL_Texture* texture = SpriteTexture(image->sprite); texture != nullptr && fill > 0) {
                    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(kSpritePixels * fill)), kSpritePixels};
                    SDL_SetTextureColorMod(texture, Byte(image->color.r), Byte(image->color.g), Byte(image->color.b));
                    SDL_SetTextureAlphaMod(texture, Byte(image->color.a));
                    if (box->mirrored()) {
                        SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
                    } else {
                        SDL_RenderCopyF(renderer_, texture, &src, &dst);
                    }
                }
            }
            if (const auto* text = object->GetComponent<ui::Text>(); text != nullptr && text->enabled()) {
                const int alignment = text->alignment == ui::Text::Alignment::Left ? 0
                                      : text->alignment == ui::Text::Alignment::Right ? 2 : 1;
                // Small windows keep text legible; the box still bounds it.
                const float pixels = std::max(kMinTextPixels, text->fontSize * scale * box->drawScale());
                // A button's label keeps off its rim: its rounded ends and its edge.
                const GameObject* parent = object->transform().parent();
                const bool label = parent != nullptr && parent->GetComponent<ui::Button>() != nullptr;
                const float insetX = label ? std::min(h * 0.22f, w * 0.1f) : 0;
                const float insetY = label ? h * 0.08f : 0;
                DrawText(text->text, x + insetX, y + insetY, w - 2 * insetX, h - 2 * insetY,
                         static_cast<int>(std::lround(pixels)), alignment, text->color, text->keepEnd);
            }
        }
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
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{0, 0, 0, 0};
    const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const bool bounds = SDL_GetDisplayBounds(index, &display) == 0;
    fullScreen_ = true;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && bounds) {
        // A display without a window manager takes no full-screen state: the window stays as
        // it was while SDL draws for the whole screen. A borderless window of the screen's size
        // stands in.
        const std::optional<PixelSize> shown = DisplayedSize(window_);
        if (!shown || (shown->width == display.w && shown->height == display.h)) {
            UpdateScreenSize();
            return;
        }
        SDL_SetWindowFullscreen(window_, 0);
    }
    if (!bounds) {
        fullScreen_ = false;
        return;
    }
    borderless_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    UpdateScreenSize();
}

void SdlWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, std::max(0, milliseconds)); }

bool SdlWindow::Draw(const std::optional<std::filesystem::path>& screenshot) {
    UpdateScreenSize();
    animating_ = false;
    const Screen& screen = world_.screen();
    // A deep violet backdrop, lighter towards the top.
    for (int band = 0; band < 16; ++band) {
        const float t = static_cast<float>(band) / 15.0f;
        SDL_SetRenderDrawColor(renderer_, Byte(0.28f - 0.14f * t), Byte(0.16f - 0.08f * t), Byte(0.42f - 0.16f * t), 255);
        const SDL_FRect strip{0, static_cast<float>(screen.height) * static_cast<float>(band) / 16.0f,
                              static_cast<float>(screen.width), static_cast<float>(screen.height) / 16.0f + 1};
        SDL_RenderFillRectF(renderer_, &strip);
    }
    DrawSprites();
    DrawCanvases();
    bool saved = true;
    if (screenshot) saved = SaveScreenshot(*screenshot);
    SDL_RenderPresent(renderer_);
    return saved;
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& path) {
    const Screen& screen = world_.screen();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), screen.width * 4) != 0) {
        return false;
    }
    // The frame is opaque whatever the back buffer keeps in its alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return WritePng(path, screen.width, screen.height, pixels);
}

}  // namespace engine::sdl
