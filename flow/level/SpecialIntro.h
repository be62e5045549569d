#pragma once

#include <optional>
#include <string_view>

#include "board/Tile.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {

// What a special does, told once to a player, when a match first makes one of its kind: the
// flag of the game record that remembers it was told, and the line that tells it. The two
// variants make different specials from the same matches, so each is told in its own words.
struct SpecialIntro {
    std::string_view flag;
    std::string_view text;
};
std::optional<SpecialIntro> IntroOf(Common::TileKind kind);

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
