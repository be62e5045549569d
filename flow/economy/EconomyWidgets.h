#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::UI {

// Small builders for the economy's widget trees: a box placed in its parent, with a picture,
// a text or a standard button.
engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size);
engine::ui::Image& Picture(engine::GameObject& parent, std::string name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size);
engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                        engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// An animated button with a picture and a label filling it; the action runs on its click.
engine::GameObject& PressButton(engine::GameObject& parent, std::string name, std::string sprite, std::string label,
                                float fontSize, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                std::function<void()> action);
// Stands the shown widgets of `row` side by side, `gap` apart, centred in their parent at their
// own heights: a hidden one (a video offer without ads) leaves no hole.
void LayRow(std::initializer_list<engine::GameObject*> row, float gap);
// The label of a button made by PressButton.
engine::ui::Text* ButtonLabel(engine::GameObject& button);
// "1,250": a count with thousands separated, as the counters show coins.
std::string FormatN0(long long value);

}  // namespace Gemwick::Game::UI
