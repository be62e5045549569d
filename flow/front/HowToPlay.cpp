/*
 * Assembles the help text as a list of paragraphs in reading order: the swap, the specials, the
 * boosters, the goals and the lives. Fixed sentences are mixed with texts looked up for each
 * special and booster and with numbers from the configuration, so a changed rule shows up here
 * without editing the prose.
 */
#include "flow/front/HowToPlay.h"

#include <fmt/core.h>

#include "flow/economy/BuyBoostersPopup.h"
#include "flow/widgets/SpecialTexts.h"

namespace Gemwick::Game::Front {

std::vector<std::string> HowToPlayParagraphs(const Common::GameConfiguration& config, bool tapBoosters) {
    std::vector<std::string> paragraphs = {
        "Swap two neighbouring candies to line up three or more of a colour: drag a candy onto its neighbour, or tap "
        "one and then the other. The line is cleared and the candies above fall into its place.",
        "Longer lines leave a special behind:"};
    // The variant decides which specials are listed, and a kind that has no introduction is left
    // out instead of giving an empty paragraph.
    for (const Common::TileKind kind : UI::SpecialsOf(tapBoosters)) {
        if (const auto intro = UI::IntroOf(kind)) paragraphs.push_back(fmt::format("{}: {}", intro->madeBy, intro->text));
    }
    paragraphs.emplace_back(
        "Boosters wait under the board and take no move: tap one, then a candy. Tap it again to put it back.");
    // The boosters appear on the page in the order of this list.
    for (const Common::BoosterType type : {Common::BoosterType::Lollipop, Common::BoosterType::Bomb,
                                           Common::BoosterType::Switch, Common::BoosterType::ColorBomb}) {
        const Popups::BoosterTexts texts = Popups::BoosterTextsOf(type);
        paragraphs.push_back(fmt::format("{}: {}", texts.name, texts.description));
    }
    paragraphs.emplace_back(
        "Each level shows its goals at the top: points to score, candies of a colour to collect, ice and honey to "
        "break, blockers to clear, cherries to bring down, chocolate to stop. Meet them all before the moves or the "
        "seconds run out. The more points, the more stars, up to three.");
    // The time to the next life is kept in seconds and shown in minutes, so 1800 reads as 30.
    paragraphs.push_back(fmt::format(
        "From level {}, each attempt takes a life, and a win gives it back. A lost life returns after {} minutes, "
        "up to {} lives.",
        config.levelToStartCountLives, config.timeToNextLife / 60, config.maxLives));
    return paragraphs;
}

}  // namespace Gemwick::Game::Front
