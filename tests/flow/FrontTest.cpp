/*
 * Drives the front of the game in a simulated world: splash, consent prompt, title screen and
 * settings. A test launches the scenes, taps widgets by name, steps time, then reads the effect
 * from the player record, the stored settings or the raised events. The fixtures stack:
 * ConsentTest starts with no consent stored, HomeTest stores it beforehand so that the title
 * screen is free, and SettingsTest opens the settings from there. Stored settings outlive Quit,
 * which is how a test observes what the next launch remembers. The text field test stands apart
 * and builds a bare canvas of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SpriteSwapper.h"
#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "engine/testing/TestWorld.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/front/GDPR_Prompt.h"
#include "flow/front/HomeScene.h"
#include "flow/front/SettingsPopup.h"
#include "flow/front/SplashScreen.h"
#include "flow/level/TextField.h"
#include "flow/economy/EconomySetup.h"
#include "services/Environment.h"
#include "flow/widgets/SpecialTexts.h"
#include "flow/widgets/TextPage.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"
#include "tests/flow/FrontFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::SettingsPopup;

TEST_F(FrontTest, TheSplashFadesItsLogoInThenHandsOverToTheHomeScene) {
    LaunchScenes();
    world().world().scenes().LoadScene("SplashScreen");
    world().StepFrames(2);
    SplashScreen* splash = Find<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->logo->color.a, 0);
    ASSERT_NE(splash->load(), nullptr);
    // The load of the next scene is already under way but held back. Without the hold, the home
    // scene could cut the fade off.
    EXPECT_FALSE(splash->load()->allowSceneActivation);
    const float start = world().world().time().time();
    const float fadedIn = splash->preFadeDuration + splash->fadeDuration_In;
    // Seconds become frames at 60 per second. Stopping halfway through the fade-in is what makes
    // the expected alpha 0.5, and the tolerance of 0.1 absorbs the frame lost to truncation.
    world().StepFrames(static_cast<int>((splash->preFadeDuration + splash->fadeDuration_In / 2) * 60));
    EXPECT_EQ(sceneName(), "SplashScreen");
    EXPECT_NEAR(splash->logo->color.a, 0.5f, 0.1f);
    // The home scene takes over as soon as the fade-in allows it, before the logo's stay.
    ASSERT_TRUE(world().RunUntil([this] { return sceneName() == "HomeScene"; }, 5));
    const float handedOver = world().world().time().time() - start;
    // The 0.1 s of slack is a few frames for the scene change itself. A handover that waited for
    // the logo's stay as well would overrun it.
    EXPECT_LT(handedOver, fadedIn + 0.1f);
    EXPECT_EQ(Find<SplashScreen>(), nullptr);
}

TEST_F(FrontTest, EveryReturnFromAPauseChecksTheLives) {
    Launch();
    player().lives = 3;
    // The moment lies in the past, so a life is already due when the pause begins. The pause
    // itself must not grant it; the return must, and exactly one: 3 becomes 4.
    player().nextLifeTime = MomentIn(-10);
    world().world().SetApplicationPaused(true);
    EXPECT_EQ(player().lives, 3);
    world().world().SetApplicationPaused(false);
    EXPECT_EQ(player().lives, 4);
}

// Hears what the scenes tell the ad networks of the application's pauses.
struct PauseListeningNetworks : Tandry::IAdProviderRegistry {
    // Kept in order of arrival, so one comparison checks the values, their order and their number.
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(FrontTest, TheTitleScreenTellsTheAdNetworksOfEveryPauseAndResume) {
    PauseListeningNetworks networks;
    // Plugged in before the launch, so that the scenes start with this registry in place.
    plugins.adProviderRegistry = &networks;
    LaunchScenes();
    ToHome();
    world().world().SetApplicationPaused(true);
    world().world().SetApplicationPaused(false);
    // Exact equality also rules out a doubled report, for example from two listeners that both
    // forward the same pause.
    EXPECT_EQ(networks.heard, (std::vector<bool>{true, false}));
}

TEST_F(FrontTest, TheLevelTellsTheAdNetworksOfEveryPauseAndResume) {
    PauseListeningNetworks networks;
    plugins.adProviderRegistry = &networks;
    Launch();
    OpenLevel();
    world().world().SetApplicationPaused(true);
    world().world().SetApplicationPaused(false);
    EXPECT_EQ(networks.heard, (std::vector<bool>{true, false}));
}

TEST(TextField, TypesAndErasesWholeCharactersAndShowsTheLimit) {
    struct Case {
        std::string typed;
        std::string text;
        std::string limit;
    };
    // Each case pins one rule. Two backspaces after "Schön" erase the n and then both bytes of the
    // ö, leaving "Sch". A backspace on an empty field does nothing. Tab, newline and delete are
    // dropped, so ten letters remain. The limit counts bytes: after 999 letters the two-byte é
    // would make 1001 and is refused, and the "!" behind it is dropped too, although it alone
    // would have fitted.
    const Case cases[] = {
        {"Nice game", "Nice game", "9 / 1000"},
        {"Sch\xc3\xb6n\b\b", "Sch", "3 / 1000"},
        {"ab\b\b\bc", "c", "1 / 1000"},
        {"tab\there\nnow\x7f", "tabherenow", "10 / 1000"},
        {std::string(999, 'x').append("\xc3\xa9!"), std::string(999, 'x'), "999 / 1000"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no text or canvas carries over from the one before.
        engine::testing::TestWorld world;
        engine::GameObject& canvas = world.world().CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        auto& field = Game::UI::TextField::Create(canvas, "Field", {0.5f, 0.5f}, {0, 0}, {600, 200}, "Type here");
        field.Type(c.typed);
        // Failure messages quote at most 20 bytes of the input, since one case types about a
        // thousand.
        EXPECT_EQ(field.text(), c.text) << c.typed.substr(0, 20);
        const engine::GameObject* limit = field.transform().Find("Limit");
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->GetComponent<engine::ui::Text>()->text, c.limit) << c.typed.substr(0, 20);
        // A text longer than the field shows what was typed last.
        EXPECT_TRUE(field.transform().Find("Text Area/Text")->GetComponent<engine::ui::Text>()->keepEnd);
    }
}

class ConsentTest : public FrontTest {
protected:
    // The popup can be gone while the prompt component still exists, and an object can be marked
    // destroyed before its reference reads null. Both count as not shown.
    bool PromptShown() {
        const auto* prompt = Find<GDPR_Prompt>();
        return prompt != nullptr && prompt->popup.get() != nullptr && !prompt->popup.get()->destroyed();
    }
    // One hidden button is enough for false, so a false result does not prove that all three are
    // hidden.
    bool ControlsShown() { return Shown("PlayButton") && Shown("SettingsButton") && Shown("SoundButton"); }
};

TEST_F(ConsentTest, OnlyTheKeysPresenceCountsAsAccepted) {
    struct Case {
        const char* stored;  // null: nothing stored
        bool asked;
    };
    // A stored "no" suppresses the prompt just as "yes" does: the value is not looked at, just
    // whether the key exists.
    const Case cases[] = {{nullptr, true}, {"yes", false}, {"no", false}, {"", false}};
    for (const Case& c : cases) {
        // Each case has its own store. It is declared before the launch and outlives the Quit at
        // the end of the round, so the running game does not lose it.
        engine::MemorySettings store;
        if (c.stored != nullptr) store.SetString("GDPR", c.stored);
        LaunchScenes(&store);
        ToHome();
        EXPECT_EQ(PromptShown(), c.asked) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(ControlsShown(), !c.asked) << (c.stored ? c.stored : "(none)");
        Quit();
    }
}

TEST_F(ConsentTest, AcceptingStoresYesShowsTheScreenAndDropsThePromptAfterItsFade) {
    int clicked = 0;
    LaunchScenes();
    // Subscribed before the tap, so the one click the test causes is counted.
    auto counted = world().Get<Tandry::GameEvents>().cb_GDPRClicked.Subscribe([&clicked] { ++clicked; });
    ToHome();
    ASSERT_TRUE(PromptShown());
    EXPECT_FALSE(Shown("PlayButton"));
    Tap("Accept");
    EXPECT_EQ(settings.GetString("GDPR"), "yes");
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(ControlsShown());
    // The 0.15 s of the tap are behind; the popup goes 0.75 s after the acceptance.
    world().Step(0.5f);
    EXPECT_TRUE(PromptShown());
    // The tap's 0.15 s and the first 0.5 s make 0.65 s, still short of 0.75. These 0.2 s bring it
    // to 0.85, past the moment the popup goes.
    world().Step(0.2f);
    EXPECT_FALSE(PromptShown());
}

// Without addresses in the settings the legal links open the game's own pages over the title
// screen; with them, the addresses. The consent prompt's links accept nothing.
TEST_F(ConsentTest, TheLinksOpenTheirPagesAndStoreNothing) {
    for (const bool addressed : {false, true}) {
        ExpectLegalPages({"Terms", "Policy"}, addressed);
        EXPECT_FALSE(settings.GetString("GDPR").has_value());
        // Two seconds is well beyond the 0.75 s an accepted prompt takes to disappear, so a prompt
        // still shown means that the link did not count as acceptance.
        world().Step(2);
        EXPECT_TRUE(PromptShown());
        Quit();
    }
}

TEST_F(ConsentTest, TheGameAsksOnEveryLaunchUntilAccepted) {
    // Two launches that leave without accepting, one that accepts, one after.
    const bool accepts[] = {false, false, true, false};
    const bool asked[] = {true, true, true, false};
    // The four launches share the fixture's settings. Leaving launches 0 and 1 stores nothing, so
    // launch 2 asks again; its "yes" is what keeps launch 3 quiet.
    for (int launch = 0; launch < 4; ++launch) {
        LaunchScenes();
        ToHome();
        EXPECT_EQ(PromptShown(), asked[launch]) << "launch " << launch;
        if (accepts[launch]) Tap("Accept");
        Quit();
    }
}

class HomeTest : public FrontTest {
protected:
    // Without a stored consent the prompt would hide the title screen's buttons. A derived fixture
    // that overrides this has to call it, or store the key itself.
    void SetUp() override {
        settings.SetString("GDPR", "yes");
    }
    // Plays through the transition the play button started.
    void PlayAndArrive() {
        Tap("PlayButton");
        // The overlay's canvas reads null once the transition has ended. It also reads null before
        // one has begun, so the wait relies on the tap having started the transition already. A
        // failed ASSERT here leaves just this helper, not the calling test.
        ASSERT_TRUE(world().RunUntil([this] { return world().Get<Core::TransitionOverlay>().canvasObject.get() == nullptr; }, 5));
    }
};

TEST_F(HomeTest, TheFirstPlayGoesStraightToLevelOneAndLaterOnesToTheMap) {
    LaunchScenes();
    ToHome();
    // An arbitrary level other than 1, so that the later check proves Play selected level 1 and
    // did not merely leave the value alone.
    manager().lastSelectedLevel = 7;
    PlayAndArrive();
    EXPECT_EQ(sceneName(), "GameScene");
    EXPECT_EQ(manager().lastSelectedLevel, 1);
    // Read back from storage, not from memory: the flag has to survive the end of the run.
    const auto stored = Tandry::GameData::FromJson(settings.GetString("GameData").value_or("null"), clock);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsFlagged("firstSessionOver"));

    // Back on the home scene in the same run, and on the next launch after a progress reset.
    world().world().scenes().LoadScene("HomeScene");
    world().StepFrames(2);
    PlayAndArrive();
    EXPECT_EQ(sceneName(), "LevelScene");
    // A new launch drops what was held in memory. The reset that follows clears progress but not
    // the first-session flag, so Play still goes to the map.
    Quit();
    LaunchScenes();
    ToHome();
    Tap("SettingsButton");
    Tap("ResetProgressButton");
    Tap("YesButton");
    Tap("SaveButton");
    PlayAndArrive();
    EXPECT_EQ(sceneName(), "LevelScene");
}

// After the first session every Play lands on the map: its back button and the back key lead
// to the title screen again.
TEST_F(HomeTest, TheMapsBackButtonAndTheBackKeyLeadToTheTitleScreen) {
    LaunchScenes();
    ToHome();
    // Set directly, so that even the first Play of this test lands on the map instead of in level
    // one.
    Tandry::TandryManager::Instance(world())->gameData()->AddFlag("firstSessionOver");
    const auto arrive = [this] {
        return world().RunUntil([this] { return world().Get<Core::TransitionOverlay>().canvasObject.get() == nullptr; }, 5);
    };
    for (const bool key : {false, true}) {
        PlayAndArrive();
        ASSERT_EQ(sceneName(), "LevelScene") << key;
        world().Step(1);
        if (key) {
            // The key is queued and handled on the next frame. The extra 0.2 s gives the
            // transition time to begin; without one under way, arrive() would be satisfied at
            // once.
            world().world().input().PushBackKey();
            world().StepFrames(1);
            world().Step(0.2f);
        } else {
            Tap("BackButton");
        }
        ASSERT_TRUE(arrive());
        EXPECT_EQ(sceneName(), "HomeScene") << (key ? "the back key" : "the back button");
        // On the title screen the back key can quit the game, so the test makes sure that the
        // press was used up by the map.
        EXPECT_FALSE(world().world().quitRequested());
        world().StepFrames(2);
    }
}

TEST_F(HomeTest, LivesAboveTheMaximumAreLoweredHalfASecondInWithoutSaving) {
    Launch();
    player().lives = 9;
    Game::Scenes::RegisterScenes(world().world(), {false, &progress(), Game::Common::EconomyOf(manager())});
    world().world().scenes().LoadScene("HomeScene");
    world().StepFrames(2);
    // Just under half a second after the scene came up, so the excess must still be there. The 0.2
    // s further on crosses the mark.
    world().Step(0.4f);
    EXPECT_EQ(player().lives, 9);
    world().Step(0.2f);
    EXPECT_EQ(player().lives, config.maxLives);
    // The lowered count lives in memory. Either nothing has been stored yet, or what is stored
    // does not hold the maximum.
    const auto stored = Stored();
    EXPECT_TRUE(stored == nullptr || stored->lives != config.maxLives);
}

TEST_F(HomeTest, TheBackKeyClosesTheTopPopupAndWithNoneQuits) {
    LaunchScenes();
    ToHome();
    Tap("SettingsButton");
    auto* home = Find<Game::Scenes::HomeScene>();
    ASSERT_NE(home->baseScene->currentPopup(), nullptr);
    world().world().input().PushBackKey();
    world().StepFrames(2);
    EXPECT_EQ(home->baseScene->currentPopup(), nullptr);
    EXPECT_FALSE(world().world().quitRequested());
    // The same key again, now with no popup left to take it, so it reaches the quit request.
    world().world().input().PushBackKey();
    world().StepFrames(2);
    EXPECT_TRUE(world().world().quitRequested());
}

TEST_F(HomeTest, TheLegalLinksOpenTheirPages) {
    for (const bool addressed : {false, true}) {
        ExpectLegalPages({"TermsButton", "PrivacyButton"}, addressed);
        EXPECT_EQ(sceneName(), "HomeScene");
        Quit();
    }
}

TEST_F(HomeTest, TheSwitchesFlipSoundAndMusicAndShowThem) {
    LaunchScenes();
    ToHome();
    int muted = 0;
    auto sound = world().Get<Tandry::GameEvents>().cb_MuteSoundClick.Subscribe([&muted] { ++muted; });
    // Goes through all objects and skips destroyed ones, because a button from an earlier screen
    // may still be listed. The last match wins, and a live button of that name has to exist.
    const auto icon = [this](const char* button) {
        engine::GameObject* object = nullptr;
        for (const auto& o : world().world().objects()) {
            if (o->name() == button && !o->destroyed()) object = o.get();
        }
        return object->GetComponentInChildren<Core::SpriteSwapper>()->image->sprite;
    };
    ASSERT_TRUE(player().soundOn);
    EXPECT_EQ(icon("SoundButton"), "soundOn");
    Tap("SoundButton");
    EXPECT_FALSE(player().soundOn);
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(icon("SoundButton"), "soundOff");
    // The title screen's switch saves at once, unlike the settings popup, which waits for its Save
    // button.
    ASSERT_NE(Stored(), nullptr);
    EXPECT_FALSE(Stored()->soundOn);
    world().Step(0.5f);
    Tap("MusicButton");
    EXPECT_FALSE(player().musicOn);
    EXPECT_EQ(icon("MusicButton"), "musicOff");
}

class SettingsTest : public HomeTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value, which a function returning
    // a reference cannot do.
    SettingsPopup& Open() {
        Tap("SettingsButton");
        auto* popup = Find<SettingsPopup>();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
};

TEST_F(SettingsTest, ChoicesApplyOnSaveOnlyAndUnchangedSlidersRaiseNothing) {
    LaunchScenes();
    ToHome();
    std::vector<std::string> events;
    auto sound = world().Get<Tandry::GameEvents>().cb_MuteSoundClick.Subscribe([&events] { events.push_back("sound"); });
    auto music = world().Get<Tandry::GameEvents>().cb_MuteMusicClick.Subscribe([&events] { events.push_back("music"); });
    // Set away from the sound and music values, so that a Save which wrote a default over it would
    // show.
    player().notificationsEnabled = false;

    Open();
    Tap("SaveButton");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(player().soundOn);
    EXPECT_TRUE(player().musicOn);
    EXPECT_FALSE(player().notificationsEnabled) << "with no choice made the player's own stays";

    // Lets the saved popup finish closing, so that the next lookup finds the newly opened one.
    world().Step(1);
    SettingsPopup& closing = Open();
    Tap("SoundSlider");
    Tap("BoyAvatar");
    // The choice is held in the popup until Save; the player's record still has sound on, as the
    // check after closing shows.
    EXPECT_EQ(closing.currentSound, 0);
    Tap("CloseButton");
    EXPECT_TRUE(player().soundOn);
    EXPECT_EQ(player().avatarSelected, 0);

    world().Step(1);
    Open();
    Tap("SoundSlider");
    Tap("MusicSlider");
    Tap("BoyAvatar");
    Tap("SaveButton");
    // The list is not cleared between the rounds, so this also proves that the unchanged save and
    // the closed popup raised nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"sound", "music"}));
    EXPECT_FALSE(player().soundOn);
    EXPECT_FALSE(player().musicOn);
    EXPECT_EQ(player().avatarSelected, 1);
}

TEST_F(SettingsTest, AResetAsksFirstAndOnYesZeroesProgressAndStarsAndStoresThemAtOnce) {
    LaunchScenes();
    ToHome();
    player().nextLevel = 6;
    player().levelStars = std::vector<int>{0, 3, 2, 1, 3, 2};
    player().levelScore = std::vector<int>{0, 900, 800};
    player().levelRetries = std::vector<int>{0, 4, 1};
    player().coins = 321;
    player().lives = 2;
    manager().lastSelectedLevel = 5;
    // Gives storage a known record, so "nothing changed" after No can be checked as exact text.
    Tandry::TandryManager::Instance(world())->SavePlayerData();
    const std::string before = settings.GetString("PlayerData").value_or("");

    SettingsPopup& popup = Open();
    // No, and the settings' X after it, change nothing.
    Tap("ResetProgressButton");
    Tap("NoButton");
    world().Step(1);
    EXPECT_EQ(player().nextLevel, 6);
    EXPECT_EQ(manager().lastSelectedLevel, 5);
    EXPECT_EQ(settings.GetString("PlayerData").value_or(""), before);
    EXPECT_TRUE(popup.resetProgressButton->GetComponent<Core::AnimatedButton>()->interactable);

    Tap("ResetProgressButton");
    Tap("YesButton");
    EXPECT_EQ(manager().lastSelectedLevel, 0);
    EXPECT_EQ(player().nextLevel, 0);
    // The entries are zeroed and the list keeps its length of six. Scores, retries, coins and
    // lives are not part of a reset.
    EXPECT_EQ(player().levelStars, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(player().levelScore, (std::vector<int>{0, 900, 800}));
    EXPECT_EQ(player().levelRetries, (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(player().coins, 321);
    EXPECT_EQ(player().lives, 2);
    // No Save was tapped: Yes writes the record by itself.
    const auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->nextLevel, 0);
    EXPECT_EQ(stored->levelStars, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // A reset can be done once per opening; afterwards the button shows its disabled picture and
    // takes no more taps.
    EXPECT_EQ(popup.resetProgressImage->sprite, popup.resetProgressDisabledSprite);
    EXPECT_FALSE(popup.resetProgressButton->GetComponent<Core::AnimatedButton>()->interactable);
}

// "How to play" explains the player's own variant: the specials it makes and what each does,
// beside the swap, the boosters, the goals and the lives.
TEST_F(SettingsTest, HowToPlayExplainsThePlayersOwnSpecials) {
    for (const bool tapBoosters : {false, true}) {
        LaunchScenes(nullptr, tapBoosters);
        ToHome();
        Open();
        Tap("HowToPlayButton");
        auto* page = dynamic_cast<Game::Popups::TextPagePopup*>(Find<Game::Scenes::HomeScene>()->baseScene->currentPopup());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->titleText->text, "How to play");
        std::string text;
        // The newline keeps the end of one paragraph and the start of the next from forming a
        // phrase that neither contains.
        for (const auto* paragraph : page->paragraphs) text += paragraph->text + "\n";
        // Both variants are checked against each page: the introductions of the player's own must
        // appear and those of the other must not. This needs the two variants to share no
        // introduction text.
        for (const bool variant : {false, true}) {
            for (const auto kind : Game::UI::SpecialsOf(variant)) {
                const std::string says(Game::UI::IntroOf(kind)->text);
                EXPECT_EQ(text.find(says) != std::string::npos, variant == tapBoosters) << says;
            }
        }
        for (const char* topic : {"Swap", "Lollipop", "goals", "life"}) {
            EXPECT_NE(text.find(topic), std::string::npos) << topic;
        }
        // The page scrolls: its text is longer than its box.
        EXPECT_GT(page->scroll->maxScroll(), 0);
        Quit();
    }
}

TEST_F(SettingsTest, HelpAndAboutOpenTheirAlerts) {
    LaunchScenes();
    ToHome();
    Open();
    Tap("HelpButton");
    auto* help = dynamic_cast<Game::Popups::AlertPopup*>(Find<Game::Scenes::HomeScene>()->baseScene->currentPopup());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->titleText->text, "Help");
    EXPECT_EQ(help->bodyText->text, "Do you need help?");
    // The alert lies over the settings, so it is closed and given a second to go before the next
    // button is tapped.
    help->Close();
    world().Step(1);
    Tap("AboutButton");
    auto* about = dynamic_cast<Game::Popups::AlertPopup*>(Find<Game::Scenes::HomeScene>()->baseScene->currentPopup());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->titleText->text, "About");
    EXPECT_EQ(about->bodyText->text, Tandry::Environment::AboutCredits + "\nVersion: " + engine::Platform::current()->version());
}

TEST_F(SettingsTest, TheHiddenEntryOpensTheTestPopupFromTheFifthTapForTestUsersOnly) {
    for (const bool testUser : {true, false}) {
        LaunchScenes();
        ToHome();
        Tandry::TandryManager::Instance(world())->isTestUser = testUser;
        Open();
        std::vector<int> opened;
        for (int tap = 1; tap <= 6; ++tap) {
            Tap("QaSettingsButton");
            int count = 0;
            // Counts the open test popups after every tap. An entry can refer to an object that is
            // already gone, hence the null check before its component is read.
            for (const auto& p : Find<Game::Scenes::HomeScene>()->baseScene->currentPopups) {
                if (p.get() != nullptr && p.get()->GetComponent<Core::Popup>()->popupName == SettingsPopup::kTestPopupName) ++count;
            }
            opened.push_back(count);
        }
        // For a test user, taps 1 to 4 open nothing, the fifth opens one popup and the sixth adds
        // another on top, so the count goes on to 2. An ordinary player's count stays at 0.
        const std::vector<int> expected = testUser ? std::vector<int>{0, 0, 0, 0, 1, 2} : std::vector<int>{0, 0, 0, 0, 0, 0};
        EXPECT_EQ(opened, expected) << (testUser ? "test user" : "player");
        Quit();
    }
}

}  // namespace
}  // namespace Gemwick::Testing
