#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {

// A line over the top of the board for a few seconds; taps go through it to the board.
class SpecialIntroBanner : public engine::Component {
public:
    static constexpr float kShowSeconds = 4.0f;

    engine::ui::Text* text = nullptr;

    void Show(std::string_view message);

    static SpecialIntroBanner& Create(engine::GameObject& canvas);

private:
    engine::Routine HideLater();

    engine::RoutineHandle hide_;
};

}  // namespace Gemwick::Game::Scenes
