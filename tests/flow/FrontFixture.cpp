/*
 * Runs the game's real scenes over the economy fixture and drives them by the names of their
 * buttons. LaunchScenes comes first, then ToHome, and after that Shown and Tap search the canvases
 * for what is visible at that moment. Web links are only recorded, which lets ExpectLegalPages
 * compare them with the pages opened inside the game.
 */
#include "tests/flow/FrontFixture.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Ui.h"
#include "core/BaseScene.h"
#include "flow/economy/EconomySetup.h"
#include "flow/front/HomeScene.h"
#include "flow/widgets/TextPage.h"
#include "services/Environment.h"

namespace Gemwick::Testing {

namespace {

// The shown buttons of that name, topmost first.
std::vector<engine::ui::Button*> ButtonsNamed(const engine::World& world, const std::string& name) {
    std::vector<engine::ui::Button*> found;
    // Walks the objects from the newest back, so the buttons of a canvas created later come first.
    for (auto object = world.objects().rbegin(); object != world.objects().rend(); ++object) {
        const auto* canvas = (*object)->GetComponent<engine::ui::Canvas>();
        if (canvas == nullptr || (*object)->destroyed() || !(*object)->activeInHierarchy()) continue;
        std::vector<engine::GameObject*> order = canvas->DrawOrder();
        // The draw order runs from back to front; reversed, it puts the topmost widget first.
        std::reverse(order.begin(), order.end());
        for (engine::GameObject* widget : order) {
            if (widget->name() != name || widget->destroyed()) continue;
            // Other widgets may share the name; those without a button are passed over.
            if (auto* button = widget->GetComponent<engine::ui::Button>()) found.push_back(button);
        }
    }
    return found;
}

}  // namespace

FrontTest::FrontTest() = default;
FrontTest::~FrontTest() = default;

void FrontTest::LaunchScenes(engine::Settings* store, bool tapBoosters) {
    // Links are recorded, never opened in a browser.
    (store != nullptr ? *store : static_cast<engine::Settings&>(settings)).SetString(engine::Platform::kUrlOpenerKey, "none");
    Launch(store);
    // Needs the finished launch, because the player's progress and the economy are taken from its
    // world.
    Game::Scenes::RegisterScenes(world().world(),
                                 {tapBoosters, &progress(), Game::Common::EconomyOf(manager())});
}

void FrontTest::ToHome() {
    world().world().scenes().LoadScene("SplashScreen");
    ASSERT_TRUE(world().RunUntil([this] { return sceneName() == "HomeScene"; }, 10));
    // The scene starts on its first frame.
    world().StepFrames(1);
}

bool FrontTest::Shown(const std::string& name) { return !ButtonsNamed(world().world(), name).empty(); }

void FrontTest::Tap(const std::string& name) {
    const std::vector<engine::ui::Button*> buttons = ButtonsNamed(world().world(), name);
    ASSERT_FALSE(buttons.empty()) << "no button " << name << " on the screen";
    // Clicks the button directly, without the pointer, so a widget lying over it doesn't stop the
    // tap as it could in TapOnScreen.
    buttons.front()->Click();
    world().Step(0.15f);
}

void FrontTest::ExpectLegalPages(const std::vector<std::string>& links, bool addressed) {
    LaunchScenes();
    // Set before the home scene opens and its links are tapped.
    if (addressed) {
        Tandry::Environment::TermsOfUseUrl = "https://gemwick.example/terms";
        Tandry::Environment::PrivacyPolicyUrl = "https://gemwick.example/privacy";
    }
    ToHome();
    std::vector<std::string> titles;
    for (const std::string& link : links) {
        Tap(link);
        auto* home = Find<Game::Scenes::HomeScene>();
        // With addresses set no page should open, so the cast gives null and titles stays empty.
        if (auto* page = dynamic_cast<Game::Popups::TextPagePopup*>(home->baseScene->currentPopup())) {
            titles.push_back(page->titleText->text);
            EXPECT_GT(page->paragraphs.size(), 3u) << page->titleText->text;
            page->Close();
        }
        // Lets the page finish closing, so the next link doesn't find the old page on top.
        world().Step(1);
    }
    // Terms first, then policy: the links must be passed in that order, since both comparisons
    // depend on it.
    const std::vector<std::string> pages{"Terms of Use", "Privacy Policy"};
    const std::vector<std::string> addresses{Tandry::Environment::TermsOfUseUrl, Tandry::Environment::PrivacyPolicyUrl};
    EXPECT_EQ(titles, addressed ? std::vector<std::string>{} : pages);
    // Checks the opposite of the titles: either the pages or the addresses were opened, never
    // both.
    EXPECT_EQ(engine::Platform::current()->openedUrls(), addressed ? addresses : std::vector<std::string>{});
}

}  // namespace Gemwick::Testing
