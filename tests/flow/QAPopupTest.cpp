/*
 * Drives the QA popup and two debug components, and checks what they change in the ad test
 * settings, the player's progress and the saved record. Open registers the popup with the scene,
 * opens it and lets it start, after which the tests call its handlers directly. Several tests
 * close and reopen it, since its rows and sliders must be read from the current state each time.
 * The search for the highest level is tested apart, over temporary folders and without a launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "flow/front/DebugHelpers.h"
#include "flow/front/QAPopup.h"
#include "services/Environment.h"
#include "services/QaManager.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::QAPopup;

class QAPopupTest : public EconomyTest {
protected:
    // Fetched on each call, since every launch has a world of its own.
    Tandry::QaManager& qa() { return world().world().Get<Tandry::QaManager>(); }

    // EXPECT is used because ASSERT needs a function that returns void. The popup has no rows or
    // slider values to read until the frame below has run.
    QAPopup& Open() {
        Game::Popups::RegisterQAPopup(scene());
        QAPopup* popup = scene().OpenPopup<QAPopup>("Popups/QAPopup");
        EXPECT_NE(popup, nullptr);
        // The popup starts on its first frame.
        world().StepFrames(1);
        return *popup;
    }
    // A second outlasts the closing animation, so the next Open does not meet the old popup.
    void CloseAndWait() {
        scene().CloseCurrentPopup();
        world().Step(1.0f);
    }

    static std::vector<std::string> Names(const QAPopup& popup) {
        std::vector<std::string> names;
        for (const auto* field : popup.providerFields) names.push_back(field->text->text);
        return names;
    }
    // A row counts as ticked when its flag and its picture agree on it. Exactly one of the two
    // pictures must be active, so a row showing both or neither fails here.
    static std::vector<bool> Ticks(const QAPopup& popup) {
        std::vector<bool> ticks;
        for (const auto* field : popup.providerFields) {
            EXPECT_NE(field->checkedImage->gameObject().activeSelf(), field->uncheckedImage->gameObject().activeSelf());
            ticks.push_back(field->isChecked && field->checkedImage->gameObject().activeSelf());
        }
        return ticks;
    }
};

TEST_F(QAPopupTest, ProviderRowsFollowTheProvidersOrderAndShowTheDisabledListAfreshEachTime) {
    Launch();
    qa().isEnabled = true;
    // Switching the provider off before the popup opens is what leaves the third row without a
    // tick.
    qa().QaProvider(false, "Chartboost");
    QAPopup& popup = Open();
    EXPECT_EQ(Names(popup), (std::vector<std::string>{"Admob", "Facebook", "Chartboost", "IronSource", "AppLovin",
                                                      "MoPub", "OpenRtb"}));
    EXPECT_EQ(Ticks(popup), (std::vector<bool>{true, true, false, true, true, true, true}));

    // A click flips the row: Chartboost leaves the disabled list and OpenRtb enters it, so the
    // list holds one name and not two.
    popup.providerFields[2]->OnClick();
    popup.providerFields[6]->OnClick();
    EXPECT_EQ(qa().disabledProviders, std::vector<std::string>{"OpenRtb"});
    EXPECT_EQ(Ticks(popup), (std::vector<bool>{true, true, true, true, true, true, false}));

    CloseAndWait();
    QAPopup& again = Open();
    EXPECT_EQ(Ticks(again), (std::vector<bool>{true, true, true, true, true, true, false}));
}

// Test mode starts off and the purchase mark on, so the sliders open at 0 and 1. Opposite values
// would reveal a mix-up between the two.
TEST_F(QAPopupTest, TheSlidersStartFromTestModeAndThePurchaseMarkAndSetThem) {
    Launch(nullptr, [](Tandry::PlayerData& record) { record.SetIapMade(true); });
    qa().isEnabled = false;
    QAPopup& popup = Open();
    EXPECT_EQ(popup.qaModeSlider->value, 0);
    EXPECT_EQ(popup.resetIapSlider->value, 1);

    popup.qaModeSlider->Toggle();
    EXPECT_EQ(popup.currentQaEnabled, 1);
    EXPECT_TRUE(qa().isEnabled);
    popup.resetIapSlider->Toggle();
    EXPECT_EQ(popup.currentResetIap, 0);
    EXPECT_FALSE(player().IsIapMade());
    EXPECT_FALSE(Stored()->IsIapMade()) << "clearing the mark is saved at once";

    // The new popup must show 1 and 0, the reverse of the first opening.
    CloseAndWait();
    QAPopup& again = Open();
    EXPECT_EQ(again.qaModeSlider->value, 1);
    EXPECT_EQ(again.resetIapSlider->value, 0);
}

struct LevelFilesCase {
    // Names both the temporary folder and the test, so it has to be unique among the cases and
    // made of letters, digits or underscores.
    const char* name;
    std::vector<std::string> files;  // under Levels/; none makes no folder at all
    std::vector<std::string> added;  // resources served ahead of the files
    // Empty when there is no level folder, which differs from a folder without numbered files,
    // where the answer is 1.
    std::optional<int> highest;
};

class QAPopupLevelFiles : public ::testing::TestWithParam<LevelFilesCase> {};

TEST_P(QAPopupLevelFiles, TheHighestNumberedLevelFileCounts) {
    const LevelFilesCase& c = GetParam();
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / ("qa-levels-" + std::string(c.name));
    // Clears what an interrupted run may have left, as an old file could raise the highest number.
    std::filesystem::remove_all(root);
    if (!c.files.empty()) {
        std::filesystem::create_directories(root / "Levels");
        // The stream is a temporary, so each file is written and closed before the resources are
        // read.
        for (const std::string& file : c.files) std::ofstream(root / "Levels" / file) << "{}";
    }
    engine::Resources resources(root);
    // Added resources go by name without an extension, unlike the files on disk.
    for (const std::string& name : c.added) resources.Add(name, "{}");
    EXPECT_EQ(QAPopup::HighestLevel(resources), c.highest);
    std::filesystem::remove_all(root);
}

// Numbers are compared as numbers: in text order 9 would beat 10. In the second case 12b.json and
// 40.txt would win over 3 if they counted, and an added Levels/31 beats the file 4.json.
INSTANTIATE_TEST_SUITE_P(
    Cases, QAPopupLevelFiles,
    ::testing::Values(
        LevelFilesCase{"Numbered", {"1.json", "2.json", "10.json", "9.json"}, {}, 10},
        LevelFilesCase{"OthersSkipped", {"3.json", "bonus.json", "12b.json", "40.txt", "0.json", "-5.json"}, {}, 3},
        LevelFilesCase{"NoneNumbered", {"intro.json", "boss.json"}, {}, 1},
        LevelFilesCase{"AddedOnesCount", {"4.json"}, {"Levels/31", "Levels/extra"}, 31},
        LevelFilesCase{"NoFolder", {}, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QAPopupTest, ProgressJumpsAndResetsAreSavedAndCoinsComeWithoutAnEvent) {
    Launch(nullptr, [](Tandry::PlayerData& record) {
        record.nextLevel = 4;
        record.coins = 30;
        record.levelStars = std::vector<int>{3, 2, 1};
    });
    QAPopup& popup = Open();

    popup.OnAllLevelsClicked();
    // Without a level folder this becomes 0 and fails the next check, instead of reading an empty
    // optional.
    const int shipped = QAPopup::HighestLevel(world().world().resources()).value_or(0);
    EXPECT_GE(shipped, 12);
    EXPECT_EQ(manager().lastSelectedLevel, shipped);
    EXPECT_EQ(Stored()->nextLevel, shipped);

    // The jump also goes backwards, from the last level down to 10.
    popup.OnLevel10Clicked();
    EXPECT_EQ(manager().lastSelectedLevel, 10);
    EXPECT_EQ(Stored()->nextLevel, 10);

    popup.OnResetProgressClicked();
    EXPECT_EQ(manager().lastSelectedLevel, 0);
    EXPECT_EQ(Stored()->nextLevel, 0);
    // Resetting clears the stars but keeps an entry for each of the three levels.
    EXPECT_EQ(Stored()->levelStars, (std::vector<int>{0, 0, 0}));

    popup.OnAddCoinsClicked();
    // 30 coins from the record and 100 from the button.
    EXPECT_EQ(Stored()->coins, 130);
    EXPECT_TRUE(received.empty());
}

TEST_F(QAPopupTest, TheDebugLevelButtonPlaysItsLevelAtOnceAndNothingWithoutOne) {
    Launch();
    int built = 0;
    // A scene that only counts its builds stands in for the real level. The load happens on a
    // later frame, hence the step after each click.
    world().world().scenes().Register("GameScene", [&built](engine::World&) { ++built; });
    auto& button = world().world().CreateObject("DebugLevel").AddComponent<Game::Popups::GoToLevel>();
    button.OnClick();
    world().StepFrames(1);
    EXPECT_EQ(built, 0);
    button.levelJson = "Levels/7";
    button.OnClick();
    world().StepFrames(1);
    EXPECT_EQ(built, 1);
    // The level number is taken from the end of the resource name.
    EXPECT_EQ(manager().lastSelectedLevel, 7);
}

TEST_F(QAPopupTest, LevelReachedIsSetASecondAfterStartOnlyInTheDevelopmentEnvironment) {
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development ? "development" : "release");
        Launch(nullptr, [](Tandry::PlayerData& record) { record.nextLevel = 2; });
        Tandry::Environment::IsDevelopmentEnv = development;
        auto& helper = world().world().CreateObject("Debug").AddComponent<Game::Popups::SetLevelReached>();
        helper.levelReached = 9;
        // The two steps stop 0.1 seconds before and 0.1 seconds after the delay, so both an early
        // and a late change would be noticed.
        world().Step(Game::Popups::SetLevelReached::kDelaySeconds - 0.1f);
        EXPECT_EQ(player().nextLevel, 2);
        world().Step(0.2f);
        EXPECT_EQ(player().nextLevel, development ? 9 : 2);
        // The component switches itself off in both environments, even when it changed nothing.
        EXPECT_FALSE(helper.enabled());
        // The flag is static and outlives the launch, so it is put back before the next round or
        // test.
        Tandry::Environment::IsDevelopmentEnv = false;
        Quit();
    }
}

}  // namespace
}  // namespace Gemwick::Testing
