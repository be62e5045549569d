/*
 * Reads level JSON into a Level and checks the fields, the kinds chosen for cells and goals, the
 * error texts for bad input and the JSON written back. Most cases patch one valid 2 x 1 level, so
 * what differs from the base comes from the patch. Bad input surfaces as engine::JsonError, whose
 * text begins with the path of the key at fault, or has no path when the document itself does not
 * parse. The last test covers the arithmetic that packs a special candy's group and colour into
 * one number.
 */
#include "records/LevelJson.h"

#include <gtest/gtest.h>

#include <string>

namespace Gemwick::Game::Common {
namespace {

// A small valid level; each case patches it (JSON merge patch: a key replaces the base's,
// null removes it).
constexpr std::string_view baseLevel = R"({
    "id": 3,
    "width": 2,
    "height": 1,
    "tiles": [
        {"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"},
        null
    ],
    "limitType": "Moves",
    "limit": 20,
    "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1000}],
    "availableColors": ["Blue", "Red", "Green"],
    "score1": 1000,
    "score2": 2000,
    "score3": 3000,
    "awardSpecialCandies": true,
    "awardedSpecialCandyType": "Wrapped",
    "collectableChance": 10,
    "availableBoosters": {"Lollipop": true, "Bomb": false, "Switch": true, "ColorBomb": true}
})";

// Gives text, not a Level, so a test can read it into a record of its own choice or expect the
// read to throw. Null removes a key only where it is the value of that key. Inside an array, which
// is replaced whole, it stays a value, and that is how "tiles": [null, null] makes two empty
// cells.
std::string Patched(std::string_view patch) {
    auto level = engine::ParseJson(baseLevel);
    level.merge_patch(engine::ParseJson(patch));
    return level.dump();
}

// Starts from a fresh Level, so a key missing from the text shows up as the record's initial
// value. A JsonError passes through to the caller.
Level Read(std::string_view text) {
    Level level;
    ReadJson(text, level);
    return level;
}

TEST(LevelReading, ReadsEveryFieldOfTheBaseLevel) {
    const Level level = Read(baseLevel);
    EXPECT_EQ(level.id, 3);
    EXPECT_EQ(level.width, 2);
    EXPECT_EQ(level.height, 1);
    // The count is asserted before the cells are indexed: 2 x 1 makes two, and the empty cell
    // takes a place of its own.
    ASSERT_EQ(level.tiles.size(), 2u);
    // The result points into a tile that the level holds, so the level must stay alive while it is
    // used. It is checked for null before its fields are read.
    const auto* candy = As<CandyTile>(level.tiles[0].get());
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->type, CandyType::RandomCandy);
    EXPECT_EQ(level.tiles[1], nullptr) << "a JSON null is an empty cell";
    EXPECT_EQ(level.limitType, LimitType::Moves);
    EXPECT_EQ(level.limit, 20);
    ASSERT_EQ(level.goals.size(), 1u);
    EXPECT_EQ(level.goals[0]->ToString(), "Reach 1000 points");
    EXPECT_EQ(level.availableColors, (std::vector{CandyColor::Blue, CandyColor::Red, CandyColor::Green}));
    EXPECT_EQ(level.score1, 1000);
    EXPECT_EQ(level.score2, 2000);
    EXPECT_EQ(level.score3, 3000);
    EXPECT_TRUE(level.awardSpecialCandies);
    EXPECT_EQ(level.awardedSpecialCandyType, AwardedSpecialCandyType::Wrapped);
    EXPECT_EQ(level.collectableChance, 10);
    // Bomb is present with the value false, which is not the same as absent: the maps are equal
    // only if both the keys and the values match.
    EXPECT_EQ(level.availableBoosters, (std::map<BoosterType, bool>{{BoosterType::Lollipop, true},
                                                                    {BoosterType::Bomb, false},
                                                                    {BoosterType::Switch, true},
                                                                    {BoosterType::ColorBomb, true}}));
}

TEST(LevelReading, KeysMayComeInAnyOrder) {
    // Only the top-level keys are turned round; the objects nested inside them keep their order.
    const auto base = engine::ParseJson<engine::OrderedJson>(baseLevel);
    engine::OrderedJson reversed = engine::OrderedJson::object();
    std::vector<std::pair<std::string, engine::OrderedJson>> entries;
    for (const auto& [key, value] : base.items()) {
        entries.emplace_back(key, value);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        reversed[it->first] = it->second;
    }
    // availableBoosters is the last key of the base text, so it has to come first here.
    ASSERT_EQ(reversed.begin().key(), "availableBoosters");

    // In the reversed text the tiles come before height and width. The cell count can be compared
    // with 2 x 1 only after the whole object is read, so a reader that checked it on reaching the
    // tiles would fail here.
    EXPECT_EQ(engine::ToJson(Read(reversed.dump())), engine::ToJson(Read(baseLevel)));
}

TEST(LevelReading, MissingKeysKeepTheInitialValues) {
    // The nulls take the five keys out of the text, so the reader meets absent keys, not null
    // values.
    const Level level = Read(Patched(R"({"awardSpecialCandies": null, "awardedSpecialCandyType": null,
                                         "collectableChance": null, "limitType": null, "availableBoosters": null})"));
    EXPECT_FALSE(level.awardSpecialCandies);
    EXPECT_EQ(level.collectableChance, 0);
    // The base level says Wrapped, so Striped can only be the record's own initial value.
    EXPECT_EQ(level.awardedSpecialCandyType, AwardedSpecialCandyType::Striped);
    EXPECT_EQ(level.limitType, LimitType::Moves);
    EXPECT_TRUE(level.availableBoosters.empty());

    // Reading into a record that already holds values leaves the absent ones alone.
    Level preset;
    preset.id = 99;
    preset.limit = 7;
    // The id and limit are absent from this text and keep 99 and 7, while width is present and is
    // set to 2. A caller that reuses a record must therefore expect old values to survive wherever
    // the text is silent.
    ReadJson(Patched(R"({"id": null, "limit": null})"), preset);
    EXPECT_EQ(preset.id, 99);
    EXPECT_EQ(preset.limit, 7);
    EXPECT_EQ(preset.width, 2);
}

TEST(LevelReading, TypeNamesPickTheCellKinds) {
    // Read without the base level: the text gives a size, six cells for 3 x 2, three colours and
    // cells that start with a candy, all of which the reader checks. Goals, limit and scores are
    // absent, and the read still succeeds. The second cell has "type" before "$type", so the kind
    // must not depend on which key comes first.
    const Level level = Read(R"({
        "width": 3, "height": 2, "availableColors": ["Yellow", "Red", "Blue"],
        "tiles": [
            {"$type": "Gemwick.Game.Common.CandyTile", "type": "PurpleCandy", "elementType": "Honey"},
            {"type": "GreenCandyWrapped", "$type": "Gemwick.Game.Common.SpecialCandyTile", "elementType": "Ice"},
            {"$type": "Gemwick.Game.Common.SpecialBlockTile", "type": "Chocolate"},
            {"$type": "Gemwick.Game.Common.CollectableTile", "type": "Watermelon", "elementType": "Syrup2"},
            {"$type": "Gemwick.Game.Common.HoleTile"},
            null
        ]})");
    ASSERT_EQ(level.tiles.size(), 6u);

    const auto* candy = As<CandyTile>(level.tiles[0].get());
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->type, CandyType::PurpleCandy);
    EXPECT_EQ(candy->elementType, ElementType::Honey);

    const auto* special = As<SpecialCandyTile>(level.tiles[1].get());
    ASSERT_NE(special, nullptr);
    // 13 is 2 * 6 + 1: the quotient 2 is the Wrapped group and the remainder 1 is Green, which the
    // next two checks confirm.
    EXPECT_EQ(static_cast<int>(special->type), 13);
    EXPECT_EQ(GetSpecialCandyColor(special->type), CandyColor::Green);
    EXPECT_EQ(GetSpecialCandyGroup(special->type), SpecialCandyGroup::Wrapped);
    EXPECT_EQ(special->elementType, ElementType::Ice);

    const auto* block = As<SpecialBlockTile>(level.tiles[2].get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->type, SpecialBlockType::Chocolate);
    // The cell gives no elementType, so the tile keeps its initial None.
    EXPECT_EQ(block->elementType, ElementType::None);

    const auto* collectable = As<CollectableTile>(level.tiles[3].get());
    ASSERT_NE(collectable, nullptr);
    EXPECT_EQ(collectable->type, CollectableType::Watermelon);
    EXPECT_EQ(collectable->elementType, ElementType::Syrup2);

    // A hole is an object of its own kind, while a JSON null leaves a null pointer in the list.
    // Code that walks the tiles has to handle both.
    EXPECT_NE(As<HoleTile>(level.tiles[4].get()), nullptr);
    EXPECT_EQ(level.tiles[5], nullptr);
}

TEST(LevelReading, GoalKindsAndTheirTexts) {
    const Level level = Read(Patched(R"({"goals": [
        {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 5000},
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10},
        {"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Syrup1", "amount": 8},
        {"$type": "Gemwick.Game.Common.CollectSpecialBlockGoal", "specialBlockType": "Marshmallow", "amount": 12},
        {"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 3},
        {"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal", "completed": false}
    ]})"));
    std::vector<std::string> texts;
    for (const auto& goal : level.goals) {
        // Called through the common goal type, so each text shows which kind was built from its
        // "$type" as well as the values it read.
        texts.push_back(goal->ToString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Reach 5000 points", "Collect 10 Red", "Collect 8 Syrup1",
                                               "Collect 12 Marshmallow", "Collect 3 Cherry",
                                               "Destroy all chocolate"}));
    // The cast gives null if the goal is of another kind, so the assertion below comes before the
    // fields are used.
    const auto* candyGoal = dynamic_cast<const CollectCandyGoal*>(level.goals[1].get());
    ASSERT_NE(candyGoal, nullptr);
    EXPECT_EQ(candyGoal->candyType, CandyColor::Red);
    EXPECT_EQ(candyGoal->amount, 10);
}

// One bad input and the error it must cause. The name becomes the end of the test's name, so it
// has to be unique and made of letters and digits only.
struct BadLevel {
    const char* name;
    const char* patch;
    // The whole text is compared, path first and then the reason. A list entry appears as tiles[0]
    // and a map entry by its key, as in availableBoosters.Bomb.
    const char* message;
};

class LevelReadingErrors : public testing::TestWithParam<BadLevel> {};

TEST_P(LevelReadingErrors, NameTheKey) {
    const BadLevel& bad = GetParam();
    try {
        Read(Patched(bad.patch));
        // Reached only when the bad level was read without complaint. An exception of another type
        // is not caught below, and GoogleTest reports it as a failure.
        FAIL() << "read without an error";
    } catch (const engine::JsonError& error) {
        EXPECT_STREQ(error.what(), bad.message);
    }
}

// Some cases must satisfy one check to reach another. NoSize has an empty tile list, since 0 x 1
// asks for no cells, which leaves width as the complaint. OnlyHoles and OnlyEmptyCells give two
// cells, so the count is right and only the lack of a candy is left. TwoColours lists three
// entries, but Red twice, so the message counts 2 different ones. KindOfAnotherList names a kind
// that is valid among the tiles and unknown among the goals: each list accepts only its own kinds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelReadingErrors,
    testing::Values(
        BadLevel{"UnknownEnumName",
                 R"({"tiles": [{"$type": "Gemwick.Game.Common.CandyTile", "type": "Pink"}, null]})",
                 R"(tiles[0].type: unknown CandyType "Pink")"},
        BadLevel{"StringForNumber", R"({"limit": "ten"})", R"(limit: expected a number, found "ten")"},
        BadLevel{"Fraction", R"({"limit": 10.5})", "limit: expected a whole number, found 10.5"},
        BadLevel{"NumberForEnum", R"({"limitType": 1})", "limitType: expected a LimitType name, found 1"},
        BadLevel{"StringForBool", R"({"awardSpecialCandies": "yes"})",
                 R"(awardSpecialCandies: expected true or false, found "yes")"},
        BadLevel{"UnknownType", R"({"goals": [{"$type": "Gemwick.Game.Common.FooGoal"}]})",
                 R"(goals[0].$type: unknown type "Gemwick.Game.Common.FooGoal")"},
        BadLevel{"KindOfAnotherList", R"({"goals": [{"$type": "Gemwick.Game.Common.CandyTile"}]})",
                 R"(goals[0].$type: unknown type "Gemwick.Game.Common.CandyTile")"},
        BadLevel{"MissingType", R"({"goals": [{"score": 10}]})",
                 "goals[0].$type: missing, expected the name of the kind"},
        BadLevel{"NullGoal", R"({"goals": [null]})", "goals[0]: expected a goal, found null"},
        BadLevel{"UnknownMapKey", R"({"availableBoosters": {"Hammer": true}})",
                 R"(availableBoosters.Hammer: unknown BoosterType "Hammer")"},
        BadLevel{"WrongMapValue", R"({"availableBoosters": {"Bomb": 1}})",
                 "availableBoosters.Bomb: expected true or false, found 1"},
        BadLevel{"ObjectForList", R"({"availableColors": {"Blue": true}})",
                 "availableColors: expected an array, found an object"},
        BadLevel{"CellCount", R"({"tiles": [null]})", "tiles: expected 2 cells (2 x 1), found 1"},
        BadLevel{"NoSize", R"({"width": 0, "tiles": []})", "width: expected a positive number, found 0"},
        BadLevel{"NoColours", R"({"availableColors": []})",
                 "availableColors: expected at least three different colours for the random and refill "
                 "candies, found 0"},
        BadLevel{"TwoColours", R"({"availableColors": ["Red", "Blue", "Red"]})",
                 "availableColors: expected at least three different colours for the random and refill "
                 "candies, found 2"},
        BadLevel{"OnlyHoles",
                 R"({"tiles": [{"$type": "Gemwick.Game.Common.HoleTile"}, {"$type": "Gemwick.Game.Common.HoleTile"}]})",
                 "tiles: expected at least one cell that starts with a candy, found none"},
        BadLevel{"OnlyEmptyCells", R"({"tiles": [null, null]})",
                 "tiles: expected at least one cell that starts with a candy, found none"},
        BadLevel{"NoCandyAmongTheBlockers",
                 R"({"tiles": [{"$type": "Gemwick.Game.Common.SpecialBlockTile", "type": "Marshmallow"},
                               {"$type": "Gemwick.Game.Common.CollectableTile", "type": "Cherry"}]})",
                 "tiles: expected at least one cell that starts with a candy, found none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelReading, BrokenTextIsAnErrorOfTheDocument) {
    try {
        // The text stops after the comma with the object still open, so parsing fails before any
        // field is read and there is no key to name.
        Read(R"({"id": 3,)");
        FAIL() << "read without an error";
    } catch (const engine::JsonError& error) {
        EXPECT_EQ(error.path(), "");
        // Only the start is compared, so the rest of the parser's wording may change without
        // breaking the test.
        EXPECT_TRUE(std::string_view(error.what()).starts_with("parse error at line 1")) << error.what();
    }
}

TEST(LevelWriting, WritesFieldsInDeclarationOrderAndReadsBack) {
    // A special candy counts as a cell that starts with a candy. Without it the hole alone would
    // leave the board with none and the read would throw.
    const Level level = Read(Patched(R"({"tiles": [
        {"$type": "Gemwick.Game.Common.SpecialCandyTile", "type": "ColorBomb", "elementType": "Ice"},
        {"$type": "Gemwick.Game.Common.HoleTile"}]})"));
    // The ordered JSON type keeps keys in the order they were written, which lets the test see the
    // writer's field order.
    const auto json = engine::ToJson<engine::OrderedJson>(level);

    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "width", "height", "tiles", "limitType", "limit", "goals",
                                              "availableColors", "score1", "score2", "score3",
                                              "awardSpecialCandies", "awardedSpecialCandyType",
                                              "collectableChance", "availableBoosters"}));
    // The order inside a cell is fixed too: the kind first, then the elementType that tiles share,
    // then the kind's own field.
    EXPECT_EQ(json["tiles"][0].dump(),
              R"({"$type":"Gemwick.Game.Common.SpecialCandyTile","elementType":"Ice","type":"ColorBomb"})");
    // The hole was read from "$type" alone, yet elementType is written: a field that still has its
    // initial value is not left out.
    EXPECT_EQ(json["tiles"][1].dump(), R"({"$type":"Gemwick.Game.Common.HoleTile","elementType":"None"})");
    EXPECT_EQ(json["availableBoosters"].dump(), R"({"Lollipop":true,"Bomb":false,"Switch":true,"ColorBomb":true})");

    EXPECT_EQ(engine::ToJson<engine::OrderedJson>(Read(json.dump())), json);
}

TEST(SpecialCandyTypes, ColourIsTheValueModSixAndGroupTheSixth) {
    struct Case {
        int value;
        CandyColor color;
        SpecialCandyGroup group;
    };
    // Each value is group * 6 + colour. For 10, 10 / 6 = 1 gives VerticalStriped and 10 % 6 = 4
    // gives Red. 0 and 5 are the two ends of the first group, and 18 = 3 * 6 is the colour bomb.
    const Case cases[] = {
        {0, CandyColor::Blue, SpecialCandyGroup::HorizontalStriped},
        {5, CandyColor::Yellow, SpecialCandyGroup::HorizontalStriped},
        {10, CandyColor::Red, SpecialCandyGroup::VerticalStriped},
        {13, CandyColor::Green, SpecialCandyGroup::Wrapped},
        {18, CandyColor::Blue, SpecialCandyGroup::ColorBomb},
    };
    for (const Case& c : cases) {
        const auto type = static_cast<SpecialCandyType>(c.value);
        EXPECT_EQ(GetSpecialCandyGroup(type), c.group) << c.value;
        // The colour bomb is a single value without a colour of its own, so its colour is not
        // asked for. The Blue in its row only serves to build 18 again below.
        if (c.group != SpecialCandyGroup::ColorBomb) {
            EXPECT_EQ(GetSpecialCandyColor(type), c.color) << c.value;
        }
        EXPECT_EQ(MakeSpecialCandyType(c.group, c.color), type) << c.value;
    }
    // The names are what level files hold and the numbers are what the arithmetic uses, so both
    // are pinned here.
    EXPECT_EQ(engine::EnumToName(static_cast<SpecialCandyType>(13)), "GreenCandyWrapped");
    EXPECT_EQ(engine::EnumToName(SpecialCandyType::ColorBomb), "ColorBomb");
    EXPECT_EQ(static_cast<int>(SpecialCandyType::ColorBomb), 18);
}

}  // namespace
}  // namespace Gemwick::Game::Common
