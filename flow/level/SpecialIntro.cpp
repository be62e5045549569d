/*
 * Supplies the one-line explanation of a special tile and the banner that shows it over the board.
 * IntroOf maps a tile kind to a flag and a text, and the banner takes any text through Show, so
 * the two meet only in the caller. The banner is built once, inactive, and each Show switches it
 * on and starts a routine that switches it off again.
 */
#include "flow/level/SpecialIntro.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::Game::Scenes {

// Each kind has its own flag, so having seen the swapped colour bomb does not silence the tapped
// one. The views point at string literals, which live as long as the program; a text built at run
// time would dangle here. Kinds without an introduction give nullopt.
std::optional<SpecialIntro> IntroOf(Common::TileKind kind) {
    using K = Common::TileKind;
    switch (kind) {
        case K::StripedCandy: return SpecialIntro{"introStriped", "Striped candy! Match it to clear its whole row or column."};
        case K::WrappedCandy: return SpecialIntro{"introWrapped", "Wrapped candy! Match it to blow up the candies around it."};
        case K::ColorBomb:
            return SpecialIntro{"introColorBomb", "Colour bomb! Swap it with a candy to clear every candy of that colour."};
        case K::LineBomb: return SpecialIntro{"introLineBomb", "Line bomb! Tap it to clear its whole row or column."};
        case K::Dynamite: return SpecialIntro{"introDynamite", "Dynamite! Tap it to blow up the candies around it."};
        case K::TapColorBomb:
            return SpecialIntro{"introTapColorBomb", "Colour bomb! Tap it to clear every candy of its colour."};
        case K::Drone: return SpecialIntro{"introDrone", "Drone! Tap it to send it to a candy your goals need."};
        default: return std::nullopt;
    }
}

SpecialIntroBanner& SpecialIntroBanner::Create(engine::GameObject& canvas) {
    namespace W = Popups::Widgets;
    engine::GameObject& root = engine::ui::CreateWidget(canvas, "SpecialIntro");
    root.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -470}, {1000, 150});
    root.AddComponent<engine::ui::Image>("popupWindow").raycastTarget = false;
    auto& banner = root.AddComponent<SpecialIntroBanner>();
    banner.text = &W::Label(root, "SpecialIntroText", {0.5f, 0.5f}, {0, 0}, {940, 120}, 44);
    root.SetActive(false);
    return banner;
}

// The countdown of the message before is stopped first: a second message 3 seconds after the first
// would otherwise vanish after 1 second instead of 4.
void SpecialIntroBanner::Show(std::string_view message) {
    text->text = std::string(message);
    gameObject().SetActive(true);
    StopRoutine(hide_);
    hide_ = StartRoutine(HideLater());
}

engine::Routine SpecialIntroBanner::HideLater() {
    co_await engine::WaitSeconds{kShowSeconds};
    gameObject().SetActive(false);
}

}  // namespace Gemwick::Game::Scenes
