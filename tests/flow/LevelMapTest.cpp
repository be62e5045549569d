/*
 * Runs the level map for players at different points of progress and checks how it is built,
 * scrolled and tapped. The map is a strip of seven live sections cut from a repeating list of
 * templates; scrolling past the middle moves the window of sections by one, and much of the
 * checking is that level numbers, avatar and position still agree afterwards. The fixture writes
 * the player's record first, then creates the map from it and waits until it is built. Gestures go
 * through the input queue, one step a frame, while button rules are checked on single buttons
 * without a map. Popups are recognised by the name of the one on top.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/BaseScene.h"
#include "core/Transition.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/Scenes.h"
#include "flow/economy/BoosterUiElement.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/BuyLivesBar.h"
#include "flow/economy/CoinsHolderAnim.h"
#include "flow/economy/EconomySetup.h"
#include "flow/map/LevelButton.h"
#include "flow/map/LevelScene.h"
#include "flow/map/MapBuilder.h"
#include "flow/map/MapSections.h"
#include "flow/map/rewards/DailyButton.h"
#include "flow/map/NewScrollRect.h"
#include "flow/map/StartGamePopup.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/MapButtonExtra.h"
#include "tests/flow/EconomyFixture.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Scenes::LevelScene;
using Game::UI::LevelButton;
using Game::UI::MapBuilder;
using Game::UI::SpecialButton;

// The slot counts of the shipped section templates, in their order.
const std::vector<int> kSlots = {10, 9, 11, 10, 8, 12, 10, 9};

// The map of a player whose next level is `nextLevel`, on a 1080 x 1920 screen.
class MapTest : public EconomyTest {
protected:
    // The daily bonus calendar counts as shown in this run: it would open by itself over the map
    // of a player past level 5 who never claimed, and these tests are about the map alone.
    void Launch(engine::Settings* store = nullptr, const std::function<void(Tandry::PlayerData&)>& setup = {}) {
        // The base launch comes first, since the temporary data belongs to the world it sets up.
        EconomyTest::Launch(store, setup);
        Tandry::TandryManager::tempData(world()).SetAlreadyOpendDaily(true);
    }
    // The extra setup runs after the next level is set, so it can add to the record or override
    // it. The scene reads the record as it is built, which is why both happen before it is
    // created.
    void Open(int nextLevel, const std::function<void(Tandry::PlayerData&)>& setup = {}) {
        Launch(nullptr, [&](Tandry::PlayerData& record) {
            record.nextLevel = nextLevel;
            if (setup) setup(record);
        });
        engine::World& w = world().world();
        w.CreateObject("Camera").AddComponent<engine::Camera>();
        map = &LevelScene::Create(w, Game::Common::EconomyOf(manager()));
        builder = map->mapBuilder;
        // Sections arrive over several frames, so a test must not look at them until the builder
        // reports that it is done.
        ASSERT_TRUE(world().RunUntil([this] { return builder->built(); }, 5));
        // Without inertia the content stops where a drag ends, which makes the distances in these
        // tests exact; the fling test turns it on again.
        map->scrollRect->inertia = false;
    }

    // Grows as the content moves up, that is, towards lower levels.
    float ContentY() const { return builder->contentRectTransform->anchoredPosition.y; }
    float ScreenHeight() { return static_cast<float>(world().world().screen().height); }
    // Pixels for each map unit: a screen 1080 wide showing 1176 units gives about 0.918.
    float Scale() const { return map->mapCanvas->scaleFactor(); }

    // A drag of `units` map units (up positive: towards lower levels) over a few frames, and the
    // two drag-end calls.
    void Drag(float units) {
        engine::Input& input = world().world().input();
        const engine::Vec2 from{540, ScreenHeight() / 2};
        input.PushPointerDown(from);
        world().StepFrames(1);
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            // Moves in twelve equal steps measured from the start, so rounding does not add up. A
            // drag of 2048 units is some 1881 pixels, about 157 a frame, and may run past the
            // screen's edge.
            input.PushPointerMove({from.x, from.y + units * Scale() * static_cast<float>(i) / kSteps});
            world().StepFrames(1);
        }
        input.PushPointerUp({from.x, from.y + units * Scale()});
        world().StepFrames(1);
        // Leaves time for the second, delayed drag-end call, so a drag is fully settled when this
        // returns.
        world().Step(0.3f);
    }

    // Every live section holds the levels that follow those of the one below it, as the
    // sequence of templates gives them, and their templates differ.
    void ExpectConsistentSections(const std::string& where) {
        const auto sections = builder->Sections();
        // Asserted, because the rest of the check makes sense only for a full set, ordered from
        // the lowest section up.
        ASSERT_EQ(sections.size(), 7u) << where;
        std::set<int> templates;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const auto* s = sections[i];
            templates.insert(s->templateIndex);
            // The templates repeat after eight: section 9 uses template 1 and so has nine slots.
            EXPECT_EQ(s->templateIndex, s->index % static_cast<int>(kSlots.size())) << where;
            int first = 1;
            // Recounts the first level from scratch instead of trusting the section below. For
            // section 9, one full round is 79 slots and section 8 adds 10, so it starts at 1 + 79
            // + 10 = 90.
            for (int k = 0; k < s->index; ++k) first += kSlots[static_cast<std::size_t>(k) % kSlots.size()];
            EXPECT_EQ(s->firstLevel, first) << where << ", section " << s->index;
            // The count must match before the buttons are compared one by one with the levels they
            // should carry.
            ASSERT_EQ(s->buttons.size(), static_cast<std::size_t>(kSlots[static_cast<std::size_t>(s->templateIndex)]));
            for (std::size_t j = 0; j < s->buttons.size(); ++j) {
                EXPECT_EQ(s->buttons[j]->numLevel, first + static_cast<int>(j)) << where;
            }
            if (i > 0) {
                EXPECT_EQ(s->index, sections[i - 1]->index + 1) << where;
            }
        }
        // Seven neighbours out of a round of eight never repeat a template, so the set must hold
        // all seven.
        EXPECT_EQ(templates.size(), 7u) << where;
        // What shows is a part of the live map.
        const auto [low, high] = builder->VisibleLevels();
        EXPECT_GT(low, 0) << where;
        EXPECT_GE(high, low) << where;
    }

    // The avatar stands beside the current level's button, covering no button, on the map.
    void ExpectAvatarBeside(int level, const std::string& where) {
        const auto box = [](const engine::GameObject& object) {
            return object.GetComponent<engine::ui::RectTransform>()->rect();
        };
        // The button is looked up among the live sections and may be null, so this must hold
        // before it is dereferenced.
        ASSERT_NE(Button(level), nullptr) << where;
        const engine::Rect avatar = box(map->avatar->gameObject());
        const engine::Rect current = box(Button(level)->gameObject());
        // The bobbing lifts the avatar by up to its float height, so its centre is allowed that
        // much plus one unit of rounding.
        EXPECT_NEAR(avatar.center.y, current.center.y, Game::UI::LevelAvatar::kFloatHeight + 1) << where;
        // Centres at least half of both widths apart mean that the boxes do not meet sideways,
        // whatever their heights.
        EXPECT_GE(std::fabs(avatar.center.x - current.center.x), (avatar.size.x + current.size.x) / 2) << where;
        // The map is centred on the canvas, so the avatar's distance from this middle tells
        // whether it stays on the map, even where the canvas is wider.
        const float middle = map->mapCanvas->size().x / 2;
        EXPECT_LE(std::fabs(avatar.center.x - middle) + avatar.size.x / 2, Game::UI::kMapWidth / 2 + 1) << where;
        // Checks the buttons of all live sections, because a winding path can bring another
        // level's button next to the avatar.
        for (const auto* section : builder->Sections()) {
            for (const LevelButton* button : section->buttons) {
                const engine::Rect other = box(button->gameObject());
                const bool overlap = std::fabs(avatar.center.x - other.center.x) < (avatar.size.x + other.size.x) / 2 &&
                                     std::fabs(avatar.center.y - other.center.y) < (avatar.size.y + other.size.y) / 2;
                EXPECT_FALSE(overlap) << where << ": the avatar covers level " << button->numLevel;
            }
        }
    }

    // Searches afresh at each call, since recycling changes which levels are live. Gives null for
    // a level outside the seven sections.
    LevelButton* Button(int level) const {
        for (const auto* section : builder->Sections()) {
            for (LevelButton* button : section->buttons) {
                if (button->numLevel == level) return button;
            }
        }
        return nullptr;
    }
    // Gives an empty string when no popup is open, so tests can compare names without a null
    // check.
    std::string TopName() const {
        const Core::Popup* popup = map->baseScene->currentPopup();
        return popup != nullptr ? popup->popupName : "";
    }

    LevelScene* map = nullptr;
    MapBuilder* builder = nullptr;
};

TEST(MapSections, EveryTemplateJoinsItsNeighboursAndHoldsItsSlots) {
    const auto& templates = Game::UI::MapSectionTemplates();
    // Seven sections are live at once and must all look different, so fewer templates could not
    // fill the map.
    ASSERT_GE(templates.size(), 7u);
    std::vector<int> slots;
    for (const auto& t : templates) {
        slots.push_back(static_cast<int>(t.slots.size()));
        // The path enters and leaves at the middle of the section's edges.
        EXPECT_NEAR(t.path.front().x, 0, 1) << t.name;
        // Positions are measured from the section's centre, so the top edge lies at half its
        // height. The path has to end near there, and near the middle, to meet the next section's
        // start.
        EXPECT_NEAR(t.path.back().y, Game::UI::kSectionHeight / 2, 50) << t.name;
        EXPECT_NEAR(t.path.back().x, 0, 60) << t.name;
        EXPECT_GE(t.scenery.size(), 5u) << t.name;
        for (const auto& slot : t.slots) {
            // The 75 allows for what the slot's button takes up to either side of its position, so
            // that it stays on the map.
            EXPECT_LE(std::fabs(slot.position.x) + 75, Game::UI::kMapWidth / 2) << t.name;
            // The wheel's place is an offset from its slot, so the two are added before the same
            // bound is applied.
            EXPECT_LE(std::fabs(slot.position.x + slot.wheel->x) + 75, Game::UI::kMapWidth / 2) << t.name;
        }
    }
    // Ties the numbers at the top of the tests to the real templates; the level arithmetic
    // elsewhere depends on them.
    EXPECT_EQ(slots, kSlots);
}

// One player and the map expected for them. The section is the one that holds the current level,
// and the lowest is the index of the bottom live section, which is three below it unless the map's
// start comes first.
struct BuildCase {
    int nextLevel;
    int section;
    // Counts from 0 within the section. A new player with next level 0 has no place yet and gets
    // -1.
    int place;
    // In these cases, the sections missing below the centre: section 1 has only one beneath it, so
    // 2 of the usual 3 are lacking.
    int addonMap;
    int lowest;
};

class MapBuild : public MapTest, public ::testing::WithParamInterface<BuildCase> {};

// Level 60 shows the sums: sections 0 to 4 hold 10 + 9 + 11 + 10 + 8 = 48 levels, so section 5
// starts at 49 and level 60 is its twelfth, place 11. With three sections below it, the lowest
// live one is 2.
TEST_P(MapBuild, CentresTheCurrentLevelsSectionWithSevenLive) {
    const BuildCase& c = GetParam();
    Open(c.nextLevel);
    EXPECT_EQ(builder->firstMapPartitionIndex, c.section);
    EXPECT_EQ(builder->buttonsPosAtMapPart, c.place);
    EXPECT_EQ(builder->addonMap, c.addonMap);
    ExpectConsistentSections("built");
    EXPECT_EQ(builder->Sections().front()->index, c.lowest);
    // A stored next level of 0 is a new player, for whom level 1 is current.
    const int current = std::max(c.nextLevel, 1);
    ASSERT_NE(builder->currentButton, nullptr);
    EXPECT_EQ(builder->currentButton->numLevel, current);
    // At a multiple of 20 the chest waits there instead.
    if (current % 20 == 0) {
        EXPECT_TRUE(builder->currentButton->treasureChest->activeSelf());
    } else {
        EXPECT_EQ(builder->currentButton->buttonImage->sprite, "mapButtonCurrent");
    }
    // The current level and the avatar beside it are on screen.
    const auto [low, high] = builder->VisibleLevels();
    // The range of visible levels must include the current one, so the map opens on it without any
    // scrolling.
    EXPECT_LE(low, current);
    EXPECT_GE(high, current);
    const engine::Rect avatar = map->avatar->gameObject().GetComponent<engine::ui::RectTransform>()->rect();
    EXPECT_TRUE(map->avatar->gameObject().activeInHierarchy());
    EXPECT_GT(avatar.center.y, 0);
    EXPECT_LT(avatar.center.y, map->mapCanvas->size().y);
    EXPECT_TRUE(map->avatar->floating);
    ExpectAvatarBeside(current, "built at level " + std::to_string(current));
}

// Slots 10, 9, 11, 10, 8, 12, 10, 9, then again: level 40 ends section 3 and level 95 is the
// sixth of section 9 (levels 90 to 98).
INSTANTIATE_TEST_SUITE_P(Levels, MapBuild,
                         ::testing::Values(BuildCase{0, 0, -1, 3, 0}, BuildCase{1, 0, 0, 3, 0}, BuildCase{12, 1, 1, 2, 0},
                                           BuildCase{40, 3, 9, 0, 0}, BuildCase{60, 5, 11, 0, 2},
                                           BuildCase{95, 9, 5, 0, 6}));

// The avatar bobs a few times over the current level and then rests where it began, so that a
// still map draws nothing; a touch sets it bobbing again.
TEST_F(MapTest, TheAvatarBobsAFewTimesThenRestsUntilATouch) {
    Open(12);
    auto& avatar = *map->avatar;
    auto& box = *avatar.gameObject().GetComponent<engine::ui::RectTransform>();
    const float start = box.anchoredPosition.y;
    ASSERT_TRUE(avatar.bobbing());
    float low = start;
    float high = start;
    // Follows the bobbing frame by frame to record its highest and lowest point; the assertion
    // inside ends the test if it has not stopped within 60 seconds of game time.
    while (avatar.bobbing()) {
        world().StepFrames(1);
        low = std::min(low, box.anchoredPosition.y);
        high = std::max(high, box.anchoredPosition.y);
        ASSERT_LT(world().world().time().time(), 60.0f);
    }
    // Guards against an avatar that reports bobbing but hardly moves.
    EXPECT_GT(high - low, 4.0f);
    EXPECT_NEAR(box.anchoredPosition.y, start, 1.0f);
    const float rest = box.anchoredPosition.y;
    world().Step(5.0f);
    // Compared exactly, not nearly: even a tiny movement would mean that the resting map is still
    // changing.
    EXPECT_EQ(box.anchoredPosition.y, rest);

    // The touch is in the window's corner, not aimed at the avatar, to show that touching the map
    // is enough.
    world().world().input().PushPointerDown({5, 5});
    world().world().input().PushPointerUp({5, 5});
    world().Step(0.5f);
    EXPECT_TRUE(avatar.bobbing());
    EXPECT_NE(box.anchoredPosition.y, rest);
}

// Each frame adds the next section below and the next above, as far as they go.
TEST_F(MapTest, BuildsASectionOnEachSideAFrameAndScrollsOnlyOnceAllAreThere) {
    // Level 95 is in section 9, so three sections exist on both sides and each frame can add one
    // to either end.
    Launch(nullptr, [](Tandry::PlayerData& record) { record.nextLevel = 95; });
    engine::World& w = world().world();
    // Creates the scene directly, because the fixture's way of opening it waits until the map is
    // built and would miss the steps in between.
    map = &LevelScene::Create(w, Game::Common::EconomyOf(manager()));
    builder = map->mapBuilder;
    world().StepFrames(1);
    std::vector<std::size_t> live;
    std::vector<bool> scrolling;
    for (int frame = 0; frame < 8; ++frame) {
        // Sampled before the next frame runs, so the two lists line up: the count and the
        // scrolling state at an index belong to the same moment.
        live.push_back(builder->Sections().size());
        scrolling.push_back(map->scrollRect->vertical);
        world().StepFrames(1);
    }
    EXPECT_EQ(live, (std::vector<std::size_t>{1, 3, 5, 7, 7, 7, 7, 7}));
    // Scrolling is allowed from the very sample at which the seventh section is there. Earlier, a
    // drag could reach an end where a section is still to come.
    EXPECT_EQ(scrolling, (std::vector<bool>{false, false, false, true, true, true, true, true}));
}

TEST_F(MapTest, ScrollingBothWaysRecyclesASectionAtATimeAndComesBackToTheSameMap) {
    Open(40);
    const int startSection = builder->currentMapPartitionIndex;
    const auto first = builder->Sections();
    std::vector<int> startIndices;
    for (const auto* s : first) startIndices.push_back(s->index);

    // Towards higher levels: ten recycles, each by one section.
    for (int i = 0; i < 10; ++i) {
        // One section's height downwards, which brings the next higher section to the middle and
        // causes exactly one recycle.
        Drag(-2048);
        EXPECT_EQ(builder->currentMapPartitionIndex, startSection + i + 1);
        ExpectConsistentSections("up " + std::to_string(i));
    }
    EXPECT_EQ(builder->recycles(), 10);
    // And back down past the start: the lowest section is the first, and nothing lies below it.
    for (int i = 0; i < 13; ++i) Drag(2048);
    EXPECT_EQ(builder->Sections().front()->index, 0);
    ExpectConsistentSections("down");
    const int recycles = builder->recycles();
    Drag(2048);
    // At the bottom there is no lower section to bring in, so a further drag must neither recycle
    // nor produce a section below 0.
    EXPECT_EQ(builder->recycles(), recycles);
    EXPECT_EQ(builder->Sections().front()->index, 0);
    // The content moves up as one scrolls towards level 1, so its largest allowed y is the map's
    // lower end.
    EXPECT_LE(ContentY(), map->scrollRect->maxY);
    // Back up to where it began: the same sections, the avatar beside the current level.
    while (builder->currentMapPartitionIndex < startSection) Drag(-2048);
    std::vector<int> indices;
    for (const auto* s : builder->Sections()) indices.push_back(s->index);
    // Compares indices, not pointers, since what must return is the same stretch of map, not the
    // same objects.
    EXPECT_EQ(indices, startIndices);
    ExpectAvatarBeside(40, "back up");
}

TEST_F(MapTest, ALongDragIsCaughtUpByTheSecondCall) {
    Open(95);
    const int start = builder->currentMapPartitionIndex;
    engine::Input& input = world().world().input();
    const engine::Vec2 from{540, 200};
    input.PushPointerDown(from);
    world().StepFrames(1);
    // Two and a half sections in one drag, as far as the live sections reach.
    for (int i = 1; i <= 20; ++i) {
        // 5120 units are two and a half sections of 2048, moved in steps of 256 a frame.
        input.PushPointerMove({540, from.y + 5120 * Scale() * static_cast<float>(i) / 20});
        world().StepFrames(1);
    }
    input.PushPointerUp({540, from.y + 5120 * Scale()});
    world().StepFrames(1);
    // A drag-end call shifts the map by one section at most, so the first leaves this long drag
    // only partly caught up.
    EXPECT_EQ(builder->currentMapPartitionIndex, start - 1);
    world().Step(0.25f);
    // The delayed call finds the content still too far from the middle and shifts once more. The
    // remaining half section is not enough for a third.
    EXPECT_EQ(builder->currentMapPartitionIndex, start - 2);
    ExpectConsistentSections("after the second call");
    // A drag-end call near the middle changes nothing.
    const int recycles = builder->recycles();
    builder->onScrollValueChanged();
    EXPECT_EQ(builder->recycles(), recycles);
}

TEST_F(MapTest, AFlingGoesOnAfterTheDragAndRecyclesWhereItRests) {
    Open(40);
    // Turned on here because the fixture switches it off for exact drags.
    map->scrollRect->inertia = true;
    const int start = builder->currentMapPartitionIndex;
    engine::Input& input = world().world().input();
    input.PushPointerDown({540, 1200});
    world().StepFrames(1);
    // 150 pixels a frame right up to the release, so the content still has speed when the pointer
    // lifts.
    for (int i = 1; i <= 6; ++i) {
        input.PushPointerMove({540, 1200 - 150.0f * static_cast<float>(i)});
        world().StepFrames(1);
    }
    input.PushPointerUp({540, 300});
    world().StepFrames(1);
    const float released = ContentY();
    // Dragging down moves the content down, towards higher levels, so the speed is negative.
    EXPECT_LT(map->scrollRect->velocity(), 0);
    world().Step(5.0f);
    // The fling must have come to rest exactly, since recycling is judged where it stops.
    EXPECT_EQ(map->scrollRect->velocity(), 0);
    EXPECT_GT(builder->currentMapPartitionIndex, start);
    // Shows that the content really travelled on after the release, or was shifted by a recycle,
    // rather than stopping under the finger.
    EXPECT_NE(ContentY(), released);
    ExpectConsistentSections("after a fling");
}

// One level button, the progress it is shown for, and how it should look. The case name becomes
// part of the test's name.
struct ButtonCase {
    const char* name;
    int nextLevel;
    int level;
    // With 0 nothing is written to the record, which is the case of a passed level without stored
    // stars.
    int storedStars;
    // The last level whose chest was opened; a chest at a later multiple of 20 that is not yet
    // passed is still shown.
    int chestOpened;
    bool mirrored;
    std::string sprite;  // "" when the button is hidden
    int litStars;        // -1: stars hidden
    float chestScaleX;   // 0: no chest
};

class ButtonRules : public MapTest, public ::testing::WithParamInterface<ButtonCase> {};

// A lone button on the canvas is enough, because its looks follow from the record and its level
// number alone.
TEST_P(ButtonRules, ShowTheLevelAsTheProgressMakesIt) {
    const ButtonCase& c = GetParam();
    Launch(nullptr, [&](Tandry::PlayerData& record) {
        record.nextLevel = c.nextLevel;
        record.lastLevelChestOpened = c.chestOpened;
        if (c.storedStars > 0) record.SetStarsAmount(c.level, c.storedStars);
    });
    LevelButton& button = LevelButton::Create(*scene().canvas);
    // Set before the level is started, since that is when the chest's scale is worked out.
    button.changeChestScale = c.mirrored;
    button.StartLevel(c.level);
    EXPECT_EQ(button.button->activeSelf(), !c.sprite.empty());
    if (!c.sprite.empty()) {
        EXPECT_EQ(button.buttonImage->sprite, c.sprite);
    }
    int lit = 0;
    for (const auto* star : button.stars) {
        EXPECT_EQ(star->gameObject().activeSelf(), c.litStars >= 0);
        // Stars that are shown but not earned have another sprite, so only yellow ones count as
        // lit.
        if (star->gameObject().activeSelf() && star->sprite == button.yellowStarSprite) ++lit;
    }
    if (c.litStars >= 0) {
        EXPECT_EQ(lit, c.litStars);
    }
    EXPECT_EQ(button.treasureChest->activeSelf(), c.chestScaleX != 0);
    if (c.chestScaleX != 0) {
        // A negative x scale mirrors the chest to face the other way; its height stays the same.
        EXPECT_EQ(button.treasureChest->transform().localScale(), (engine::Vec3{c.chestScaleX, 2.5f, 1}));
    }
    // The shine goes with the current button's picture, so it is off while a chest stands in that
    // button's place.
    EXPECT_EQ(button.shineAnimation->activeSelf(), c.sprite == "mapButtonCurrent");
    // The number is set even while the button is hidden, ready for when the chest gives way to it.
    EXPECT_EQ(button.numLevelTextBlue->text, std::to_string(c.level));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonRules,
    ::testing::Values(
        ButtonCase{"PassedWithoutStoredStarsShowsThree", 8, 3, 0, 0, false, "mapButtonPlayed", 3, 0},
        ButtonCase{"PassedWithOneStar", 8, 3, 1, 0, false, "mapButtonPlayed", 1, 0},
        ButtonCase{"PassedWithTwoStars", 8, 3, 2, 0, false, "mapButtonPlayed", 2, 0},
        ButtonCase{"Current", 8, 8, 0, 0, false, "mapButtonCurrent", -1, 0},
        ButtonCase{"NewPlayersFirstLevelIsCurrent", 0, 1, 0, 0, false, "mapButtonCurrent", -1, 0},
        ButtonCase{"Locked", 8, 9, 0, 0, false, "mapButtonLocked", -1, 0},
        ButtonCase{"CurrentChestNotOpened", 40, 40, 0, 20, false, "", -1, 2.5f},
        ButtonCase{"LockedChestMirrored", 40, 60, 0, 20, true, "", -1, -2.5f},
        ButtonCase{"OpenedChestLeavesTheButton", 40, 40, 0, 40, false, "mapButtonCurrent", -1, 0},
        ButtonCase{"PassedChestLevelIsAButton", 41, 40, 3, 0, false, "mapButtonPlayed", 3, 0}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(MapTest, TheWheelStandsBesideAMultipleOfThirtyUntilUsed) {
    Launch(nullptr, [](Tandry::PlayerData& record) {
        record.nextLevel = 35;
        // Marks the wheel at level 60 as used already; level 30 is left unmarked.
        record.AddToLevelNumWithSpecialFeature(60, SpecialButton::SpinWheel);
    });
    struct Case {
        int level;
        engine::Vec2 sidePos;
        bool mirrored;
        bool shown;
        float rotation;
    };
    // From the first, shown and mirrored, the others differ: not mirrored, so no turn; no side
    // position, so no wheel; level 60, already used; and level 31, not a multiple of thirty.
    for (const Case& c : {Case{30, {185, 20}, true, true, 180}, Case{30, {-185, 20}, false, true, 0},
                          Case{30, {}, false, false, 0}, Case{60, {185, 20}, true, false, 0},
                          Case{31, {185, 20}, true, false, 0}}) {
        LevelButton& button = LevelButton::Create(*scene().canvas);
        // The side position and the mirroring belong to the slot and must be in place before the
        // level is started, which reads them.
        button.sidePos = c.sidePos;
        button.changeWheelScale = c.mirrored;
        button.StartLevel(c.level);
        EXPECT_EQ(button.wheelSpin->activeSelf(), c.shown) << c.level;
        EXPECT_EQ(button.wheelRotationY, c.rotation) << c.level;
        if (c.shown) {
            EXPECT_EQ(button.wheelSpin->GetComponent<engine::ui::RectTransform>()->anchoredPosition, c.sidePos);
            EXPECT_EQ(button.wheelSpin->GetComponent<engine::ui::RectTransform>()->mirrored(), c.mirrored);
        }
    }
}

TEST_F(MapTest, TappingALevelOpensItsStartPopupAndOnlyThen) {
    // With lives in hand, a tap leads to the start popup and not to the lives shop.
    Open(122, [](Tandry::PlayerData& record) { record.lives = 5; });
    // Level 121 has no file among the shipped levels.
    ASSERT_FALSE(world().world().resources().LoadText("Levels/121").has_value());
    // The next level is 122, so 123 is still locked and a tap on it does nothing.
    Button(123)->OnButtonClick();
    EXPECT_EQ(TopName(), "");
    Button(121)->OnButtonClick();
    ASSERT_EQ(TopName(), "Popups/AlertPopup");
    auto* alert = dynamic_cast<Game::Popups::AlertPopup*>(map->baseScene->currentPopup());
    EXPECT_EQ(alert->bodyText->text, "This level does not exist.");
    // With a popup open the map takes no taps.
    Button(120)->OnButtonClick();
    EXPECT_EQ(TopName(), "Popups/AlertPopup");
    map->baseScene->CloseCurrentPopup();
    // Gives the closed popup time to go, as the map ignores taps while one is open.
    world().Step(0.6f);
    Button(120)->OnButtonClick();
    ASSERT_EQ(TopName(), "Popups/StartGamePopup");
    // The popup must also be for the level that was tapped, not for the current one, 122.
    EXPECT_EQ(dynamic_cast<Game::Popups::StartGamePopup*>(map->baseScene->currentPopup())->numLevel, 120);
}

TEST_F(MapTest, WithoutLivesALevelOpensTheLivesShop) {
    Open(12, [](Tandry::PlayerData& record) { record.lives = 0; });
    Button(12)->OnButtonClick();
    EXPECT_EQ(TopName(), "Popups/BuyLivesPopup");
}

TEST_F(MapTest, ATapThatEndsADragOrLandsOnTheTopBarIsNoTap) {
    Open(12);
    const engine::Rect box = Button(12)->button->GetComponent<engine::ui::RectTransform>()->rect();
    // The rect is in canvas units and the pointer in pixels, hence the scaling.
    const engine::Vec2 at = box.center * Scale();
    engine::Input& input = world().world().input();
    // A press on the button, a drag away and back, a release on it.
    input.PushPointerDown(at);
    world().StepFrames(1);
    // Far enough to count as a drag. The pointer then returns, so that only the movement in
    // between, not the place of release, can rule out the tap.
    input.PushPointerMove({at.x, at.y + 200});
    world().StepFrames(1);
    input.PushPointerMove(at);
    world().StepFrames(1);
    input.PushPointerUp(at);
    world().Step(0.5f);
    EXPECT_EQ(TopName(), "");
    // A plain tap opens it.
    const engine::Vec2 now =
        Button(12)->button->GetComponent<engine::ui::RectTransform>()->rect().center * Scale();
    input.PushPointerDown(now);
    world().StepFrames(1);
    input.PushPointerUp(now);
    world().StepFrames(1);
    EXPECT_EQ(TopName(), "Popups/StartGamePopup");
}

TEST_F(MapTest, TheChestOpensOnlyAtTheNextLevelAndOnce) {
    Open(40);
    // A plain alert stands in for the chest's popup, so the test sees that it opens without
    // running its contents. The name on top is still the one that was asked for.
    map->baseScene->popupTemplates["Popups/TreasureChestPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Game::Popups::AlertPopup::Create(canvas);
    };
    // The chest at 60 is visible but lies ahead of the player, so clicking it must open nothing.
    ASSERT_TRUE(Button(60)->treasureChest->activeSelf());
    Button(60)->OnChestClick();
    EXPECT_EQ(TopName(), "");
    LevelButton* chest = Button(40);
    ASSERT_TRUE(chest->treasureChest->activeSelf());
    chest->OnChestClick();
    EXPECT_EQ(TopName(), "Popups/TreasureChestPopup");
    // The chest gives way to the level's button at the click itself, without waiting for the popup
    // to close.
    EXPECT_FALSE(chest->treasureChest->activeSelf());
    EXPECT_TRUE(chest->button->activeSelf());
    EXPECT_EQ(chest->buttonImage->sprite, "mapButtonCurrent");
    // Read from the stored record, so the opening outlasts this map.
    EXPECT_EQ(Stored()->lastLevelChestOpened, 40);
    // Built again, the map shows level 40 as a button.
    chest->StartLevel(40);
    EXPECT_FALSE(chest->treasureChest->activeSelf());
}

TEST_F(MapTest, TheWheelIsUsedOnceAndRecordedForItsLevel) {
    // With next level 31, level 30 is passed and its wheel can be used, while the one at 60 is
    // shown but still out of reach.
    Open(31);
    map->baseScene->popupTemplates["Popups/SpinWheelPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Game::Popups::AlertPopup::Create(canvas);
    };
    LevelButton* later = Button(60);
    ASSERT_TRUE(later->wheelSpin->activeSelf());
    later->OnWheelClick();
    EXPECT_EQ(TopName(), "");
    LevelButton* wheel = Button(30);
    ASSERT_TRUE(wheel->wheelSpin->activeSelf());
    wheel->OnWheelClick();
    EXPECT_EQ(TopName(), "Popups/SpinWheelPopup");
    EXPECT_FALSE(wheel->wheelSpin->activeSelf());
    EXPECT_TRUE(wheel->button->activeSelf());
    const auto stored = Stored();
    // The use is recorded under the wheel's own level, 30, so the wheels of other levels are not
    // affected.
    EXPECT_EQ(stored->GetFromlevelNumWithSpecialFeature(30), SpecialButton::SpinWheel);
    // Starting the same level again must find that record and keep the wheel away.
    wheel->StartLevel(30);
    EXPECT_FALSE(wheel->wheelSpin->activeSelf());
}

TEST_F(MapTest, CoinsOwedFromTheWinPopupsVideoFlyIntoTheCounterOnArrival) {
    // The debt of two coins is set before the map is created, because it is paid on arrival.
    Open(5, [this](Tandry::PlayerData&) { Tandry::TandryManager::tempData(world()).SetRvCoinsInLevelScreen(2); });
    // The debt is cleared as soon as the map is up, before the coins have landed, so it cannot be
    // paid twice.
    EXPECT_EQ(Tandry::TandryManager::tempData(world()).getRvCoinsInLevelScreen(), 0);
    // Waits for both conditions: the two payments received and no coin still in the air.
    ASSERT_TRUE(world().RunUntil([this] { return received.size() == 2 && map->coinsHolderAnim->coinsInFlight() == 0; }, 5));
    EXPECT_EQ(player().coins, 252);
    // Each coin pays for itself as an event of one, so two coins make two events and not one of
    // two.
    for (const auto& event : received) {
        EXPECT_EQ(event.coinSource, Tandry::CoinSource::WinpopupCoins);
        EXPECT_EQ(event.coinsObtained, 1);
    }
    EXPECT_EQ(map->coinsBar->numCoinsText->text, "252");
    // Nothing is owed the next time.
    world().Step(3);
    EXPECT_EQ(player().coins, 252);
}

TEST_F(MapTest, TheTopBarsCountersOpenTheirShopsOverTheMap) {
    Open(6, [](Tandry::PlayerData& record) { record.lives = 3; });
    // A press on the counter is the top bar's, not the map's under it.
    const auto* box = map->coinsBar->gameObject().GetComponent<engine::ui::RectTransform>();
    // The top bar has its own canvas, so its scale factor is used here and not the map's.
    const engine::Vec2 at = box->rect().center * map->topCanvas->scaleFactor();
    engine::Input& input = world().world().input();
    input.PushPointerDown(at);
    world().StepFrames(1);
    // While the press on the bar is held, the map must refuse it as a tap, or a button lying
    // beneath would react too.
    EXPECT_FALSE(map->scrollRect->TapAllowed());
    input.PushPointerUp(at);
    world().Step(0.2f);
    EXPECT_EQ(TopName(), "Popups/BuyCoinsPopup");
    map->baseScene->CloseCurrentPopup();
    world().Step(0.6f);
    map->livesBar->OnButtonPressed();
    EXPECT_EQ(TopName(), "Popups/BuyLivesPopup");
    // The daily bonus button stands in its place in the bar.
    ASSERT_NE(map->dailyBonusButtonSlot, nullptr);
    EXPECT_EQ(map->dailyBonusButtonSlot->transform().parent(), map->topBar);
    ASSERT_EQ(map->dailyBonusButtonSlot->transform().childCount(), 1);
    // The slot is only a place holder in the bar; the daily button is the single child it must
    // contain.
    EXPECT_NE(map->dailyBonusButtonSlot->transform().GetChild(0)->GetComponent<DailyButton>(), nullptr);
}

// The canvas is 1176 units wide as long as that makes it at least 1764 high: 1080 x 1920 gives
// 1176 x 1920 / 1080, about 2090.67. At 1280 x 720 the height is held at 1764 instead, and the
// width grows to 1764 x 1280 / 720 = 3136.
TEST_F(MapTest, TheMapKeepsAPhonesScaleOnAWideScreenWithTheGroundOnItsSides) {
    Open(3);
    struct Case {
        engine::Screen screen;
        // The canvas in map units: the map's width on a phone's shape, more on a wider one.
        engine::Vec2 size;
        bool sides;
    };
    // The wide window comes before the last narrow one, so the sides must also go away again when
    // the window changes back.
    for (const Case& c : {Case{{1080, 1920}, {1176, 2090.6667f}, false}, Case{{640, 960}, {1176, 1764}, false},
                          Case{{1280, 720}, {3136, 1764}, true}, Case{{480, 720}, {1176, 1764}, false}}) {
        world().world().screen() = c.screen;
        world().StepFrames(1);
        const std::string name = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
        EXPECT_FLOAT_EQ(map->mapCanvas->size().x, c.size.x) << name;
        EXPECT_FLOAT_EQ(map->mapCanvas->size().y, c.size.y) << name;
        // The orthographic size is half the visible height, so the camera shows exactly as many
        // world units as the canvas has map units.
        EXPECT_FLOAT_EQ(world().world().mainCamera()->orthographicSize, c.size.y / 2) << name;
        for (const auto* section : builder->Sections()) {
            const engine::GameObject* sides = section->object->transform().Find(Game::UI::kMapSidesName);
            ASSERT_NE(sides, nullptr) << name;
            EXPECT_EQ(sides->activeSelf(), c.sides) << name << ", section " << section->index;
        }
    }
}

TEST_F(MapTest, TheBackKeyClosesThePopupBeforeItLeavesTheMap) {
    Open(3);
    map->OpenStartPopup(2);
    ASSERT_EQ(TopName(), "Popups/StartGamePopup");
    world().world().input().PushBackKey();
    world().StepFrames(1);
    EXPECT_EQ(TopName(), "");
    // Leaving the map would start a transition with a canvas of its own; none means that the key
    // was used up by the popup.
    EXPECT_EQ(world().Get<Core::TransitionOverlay>().canvasObject.get(), nullptr);
    EXPECT_NE(world().world().Find("LevelScene"), nullptr);
}

// A request to open a level's start popup when the map appears, with 0 for no request, and what is
// left of that request afterwards.
struct AskedCase {
    int asked;
    int nextLevel;
    bool opens;
    int left;
};

class StartPopupAsked : public MapTest, public ::testing::WithParamInterface<AskedCase> {};

TEST_P(StartPopupAsked, OpensUnlessTheChestOfTheCurrentLevelWaits) {
    const AskedCase& c = GetParam();
    Open(c.nextLevel);
    // Clears whatever opened on arrival, so that the popup seen below can only come from the
    // request.
    map->baseScene->CloseCurrentPopup();
    world().Step(0.6f);
    Tandry::GameData* data = Tandry::TandryManager::Instance(world())->gameData();
    data->showStartPopupOnLevelMap = c.asked;
    map->CheckIfShouldShowStartLevelPopup();
    EXPECT_EQ(TopName(), c.opens ? "Popups/StartGamePopup" : "");
    if (c.opens) {
        EXPECT_EQ(dynamic_cast<Game::Popups::StartGamePopup*>(map->baseScene->currentPopup())->numLevel, c.asked);
    }
    // A request that is carried out is reset to 0, so the popup does not come back; one held up by
    // a waiting chest is kept for later.
    EXPECT_EQ(data->showStartPopupOnLevelMap, c.left);
}

// Level 20 is held back only while it is the current level with its chest unopened. With next
// level 21 it opens, and so does 40 for a player at 12, since only the current level's chest
// matters.
INSTANTIATE_TEST_SUITE_P(Cases, StartPopupAsked,
                         ::testing::Values(AskedCase{0, 5, false, 0}, AskedCase{7, 7, true, 0}, AskedCase{20, 20, false, 20},
                                           AskedCase{20, 21, true, 0}, AskedCase{40, 12, true, 0}));

}  // namespace
}  // namespace Gemwick::Testing
