/*
 * Checks the list of faults that LevelFaults gives for a level, and the text that LevelFileText
 * writes for one. Both tests start from one JSON level, change it with a merge patch and read the
 * result with ReadJson, so a patched level has already passed the reader's own checks before it is
 * judged or written. An empty fault list means the level is fair; otherwise the tests look for a
 * piece of the expected message.
 */
#include "records/LevelCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "records/LevelJson.h"
#include "records/LevelText.h"

namespace Gemwick::Game::Common {
namespace {

// A fair 3 x 2 level: ice under two candies, a marshmallow, a chocolate, a fixed yellow candy
// and a double syrup; each case patches it (JSON merge patch).
constexpr std::string_view kFair = R"({
    "id": 5, "width": 3, "height": 2,
    "tiles": [
        {"$type": "Gemwick.Game.Common.CandyTile", "elementType": "Ice", "type": "RandomCandy"},
        {"$type": "Gemwick.Game.Common.CandyTile", "elementType": "Ice", "type": "YellowCandy"},
        {"$type": "Gemwick.Game.Common.SpecialBlockTile", "elementType": "None", "type": "Marshmallow"},
        {"$type": "Gemwick.Game.Common.SpecialBlockTile", "elementType": "None", "type": "Chocolate"},
        {"$type": "Gemwick.Game.Common.CandyTile", "elementType": "Syrup2", "type": "RandomCandy"},
        {"$type": "Gemwick.Game.Common.HoleTile", "elementType": "None"}
    ],
    "limitType": "Moves", "limit": 20,
    "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1000}],
    "availableColors": ["Blue", "Red", "Green"],
    "score1": 1000, "score2": 2000, "score3": 3000,
    "availableBoosters": {"Lollipop": true, "Bomb": true, "Switch": true, "ColorBomb": true}
})";

// A merge patch replaces an array whole but merges objects key by key. A patch with "tiles" or
// "goals" must therefore give the complete list, while {} leaves the level as it was.
Level Patched(std::string_view patch) {
    auto json = engine::ParseJson(kFair);
    json.merge_patch(engine::ParseJson(patch));
    Level level;
    ReadJson(json.dump(), level);
    return level;
}

// Takes one goal object, or several joined by commas. The list replaces the base's, so the score
// goal is gone in these cases and only the goals given here are judged.
std::string Goals(const std::string& goals) { return R"({"goals": [)" + goals + "]}"; }

// The fair level with its top row replaced by these cells: U unbreakable, C a random candy.
std::string TopRow(std::string_view cells) {
    std::string tiles;
    for (const char cell : cells) {
        // Every cell ends in a comma because the bottom row always follows. Pass three letters,
        // since 3 x 2 needs six cells and the bottom row supplies the other three.
        tiles += cell == 'U' ? R"({"$type": "Gemwick.Game.Common.SpecialBlockTile", "elementType": "None", "type": "Unbreakable"},)"
                             : R"({"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"},)";
    }
    // The bottom row keeps two candies, so even "UUU" leaves cells that start with a candy and the
    // level gets past the reader to the fault check.
    return R"({"tiles": [)" + tiles +
           R"({"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"},
              {"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"},
              {"$type": "Gemwick.Game.Common.HoleTile", "elementType": "None"}]})";
}

TEST(LevelFaults, GoalsTheBoardCannotReachAreNamedWithWhatTheLevelHolds) {
    struct Case {
        const char* name;
        std::string patch;
        std::string fault;  // empty: a fair level
    };
    // The amounts sit on either side of what the base level holds. It has one fixed Yellow candy
    // and Yellow is not among its three colours, so a goal of 1 passes and a goal of 2 fails,
    // while 99 Red pass because Red spawns. Ice lies under two cells, so 3 is one too many. The
    // single Syrup2 cell is enough for a goal of 1 Syrup1.
    const Case cases[] = {
        {"the fair level", "{}", ""},
        {"a colour that spawns", Goals(R"({"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 99})"), ""},
        {"a colour that never spawns, beyond its fixed candies",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Yellow", "amount": 2})"),
         "goal \"Collect 2 Yellow\" cannot be met: Yellow is not among availableColors and the level holds 1"},
        {"no more than its fixed candies",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Yellow", "amount": 1})"), ""},
        {"more ice than the level holds",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Ice", "amount": 3})"),
         "goal \"Collect 3 Ice\" cannot be met: the level holds 2 Ice"},
        {"honey on a level without honey",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Honey", "amount": 1})"),
         "the level holds 0 Honey"},
        {"a double syrup counts for a single one too",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Syrup1", "amount": 1})"), ""},
        {"a blocker kind the level does not hold",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectSpecialBlockGoal", "specialBlockType": "Marshmallow", "amount": 2})"),
         "the level holds 1 Marshmallow"},
        {"chocolate spreads, so one is enough",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectSpecialBlockGoal", "specialBlockType": "Chocolate", "amount": 9})"), ""},
        {"unbreakable blocks are never destroyed",
         Goals(R"({"$type": "Gemwick.Game.Common.CollectSpecialBlockGoal", "specialBlockType": "Unbreakable", "amount": 1})"),
         "unbreakable blocks are never destroyed"},
        {"unbreakable blocks across the top, over every column", TopRow("UUU"),
         "goal \"Reach 1000 points\" cannot be met: refill never reaches columns 0, 1, 2, each closed at the top by an "
         "unbreakable block"},
        {"one column still open to the refill", TopRow("UCU"), ""},
        {"a limit of 0", R"({"limit": 0})", "limit: 0 moves leave no play"},
        {"no goal", R"({"goals": []})", "goals: the level has no goal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> faults = LevelFaults(Patched(c.patch));
        if (c.fault.empty()) {
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            // Exactly one fault is required, so a second, unrelated one fails the case too. The
            // assertion also ends the test before faults[0] is read from an empty list.
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
}

// The shipped form: a field a line, a cell or goal a line, and it reads back as the same level.
TEST(LevelText, WritesOneCellALineAndReadsBackTheSame) {
    const Level level = Patched("{}");
    const std::string text = LevelFileText(level);
    // 55 is the length of this opening: 2 for the brace line, then 11, 14, 15 and 13 for the four
    // lines after it. The number and the text must change together.
    EXPECT_EQ(text.substr(0, 55), "{\n  \"id\": 5,\n  \"width\": 3,\n  \"height\": 2,\n  \"tiles\": [\n");
    EXPECT_NE(text.find("\n    {\"$type\": \"Gemwick.Game.Common.HoleTile\", \"elementType\": \"None\"}\n  ],\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  \"availableBoosters\": {\"Lollipop\": true, \"Bomb\": true, \"Switch\": true, \"ColorBomb\": true}\n}\n"),
              std::string::npos)
        << text;
    // Tiles and goals are held by pointer, so the check compares two written texts, which show the
    // contents behind the pointers.
    Level again;
    ReadJson(text, again);
    EXPECT_EQ(LevelFileText(again), text);
}

}  // namespace
}  // namespace Gemwick::Game::Common
