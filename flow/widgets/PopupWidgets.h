#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {
class ParticleSystem;
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class Popup;
}

// The pieces every in-level popup is drawn from: a painted window, texts, images and buttons,
// placed in the canvas's reference units (1080 x 1920, y up). Each popup lays itself out inside
// a window that fits a 1080-unit-wide canvas, so it shows whole in every window shape.
namespace Gemwick::Game::Popups::Widgets {

inline constexpr engine::Color kTitleColor{1.0f, 0.93f, 0.55f, 1};
inline constexpr engine::Color kTextColor{1, 1, 1, 1};

// The popup's window under the canvas, centred, with a "Close" animation that shrinks it away
// while the popup waits to be destroyed.
engine::GameObject& Window(engine::GameObject& canvas, const char* name, engine::Vec2 size);
// Plays the shrinking "Close" on the window of `popup`; call after the popup is added.
void AnimateClose(engine::GameObject& window);

engine::ui::Text& Label(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, float fontSize, engine::Color color = kTextColor);
engine::ui::Image& Picture(engine::GameObject& parent, const char* name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size);
// A burst of `count` sparks over `seconds`, centred on `position`; the spark colour follows the
// name (gold, or white for a name with "White" in it).
engine::ParticleSystem& Particles(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 position, int count, float seconds);
// A painted button with its label; the click plays "Button" and runs `onClick`.
engine::GameObject& Button(engine::GameObject& parent, const char* name, const std::string& label,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick,
                           const std::string& sprite = "button");
// The label of a button made by Button.
engine::ui::Text* ButtonLabel(engine::GameObject& button);

}  // namespace Gemwick::Game::Popups::Widgets
