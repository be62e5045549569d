/*
 * Holds the wording that introduces each special candy and lists which specials belong to each
 * variant. SpecialsOf picks the kinds and IntroOf turns a kind into its flag and texts. Every kind
 * in either list has an entry in the switch, so a kind added to a list needs one too. The views
 * point at string literals, which last as long as the program.
 */
#include "flow/widgets/SpecialTexts.h"

namespace Gemwick::Game::UI {

std::optional<SpecialIntro> IntroOf(Common::TileKind kind) {
    using K = Common::TileKind;
    switch (kind) {
        case K::StripedCandy:
            return SpecialIntro{"introStriped", "Four in a row", "Striped candy! Match it to clear its whole row or column."};
        case K::WrappedCandy:
            return SpecialIntro{"introWrapped", "An L or a T of five", "Wrapped candy! Match it to blow up the candies around it."};
        case K::ColorBomb:
            return SpecialIntro{"introColorBomb", "Five in a row",
                                "Colour bomb! Swap it with a candy to clear every candy of that colour."};
        case K::LineBomb:
            return SpecialIntro{"introLineBomb", "Four in a row", "Line bomb! Tap it to clear its whole row or column."};
        case K::Dynamite:
            return SpecialIntro{"introDynamite", "An L or a T of five", "Dynamite! Tap it to blow up the candies around it."};
        case K::TapColorBomb:
            return SpecialIntro{"introTapColorBomb", "Five in a row", "Colour bomb! Tap it to clear every candy of its colour."};
        case K::Drone:
            return SpecialIntro{"introDrone", "A square of four", "Drone! Tap it to send it to a candy your goals need."};
        // Kinds that are not specials have no intro, so the caller must check for an empty result.
        default: return std::nullopt;
    }
}

std::vector<Common::TileKind> SpecialsOf(bool tapBoosters) {
    using K = Common::TileKind;
    // Only the tap variant has a special for a square of four, the drone.
    if (tapBoosters) return {K::LineBomb, K::Drone, K::Dynamite, K::TapColorBomb};
    return {K::StripedCandy, K::WrappedCandy, K::ColorBomb};
}

}  // namespace Gemwick::Game::UI
