/*
 * These tests follow a level recipe from JSON text to a tuned level. ParseRecipe turns the text
 * into a Recipe, BuildLevel places its tiles for a given seed and counts, and Tune searches for a
 * move limit whose pass rate falls in the recipe's band. Refusals are checked at both stages, as a
 * RecipeError whose message names the field or the goal at fault. The rest checks that placements
 * obey their rules and that equal seeds give equal output. The recipes all start from one valid
 * base, which the refusal cases patch or replace.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/gemwick-levelgen/recipe/Recipe.h"
#include "apps/gemwick-levelgen/recipe/Tuning.h"
#include "records/LevelText.h"

namespace Gemwick::LevelGen {
namespace {

using namespace Game::Common;
using Json = nlohmann::json;

// A 6 x 6 board with corner holes, chocolate at the bottom and mirrored ice at the top.
Json Base() {
    // The four corner holes leave 32 of the 36 cells, and only four in the top row and four in the
    // bottom row. The row limits and the mirror checks further down depend on this shape.
    return Json::parse(R"({
        "id": 40,
        "band": [0.4, 0.7],
        "layout": ["# . . . . #", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", "# . . . . #"],
        "place": [{"tile": "C", "count": 3, "where": "bottom"}, {"tile": "/i", "count": [4, 6], "where": "top", "mirror": true}],
        "colors": ["Blue", "Green", "Red", "Yellow"],
        "goals": [{"chocolate": "all"}, {"element": "Ice", "amount": "all"}],
        "moves": [5, 30]
    })");
}

std::string With(const Json& patch) {
    Json recipe = Base();
    // A merge patch replaces an array whole, adds a key that is new and removes a key whose value
    // is null. So a patch of "goals" drops both base goals, {"layout", nullptr} takes the layout
    // out, and "seconds" lands beside the "moves" that are already there.
    recipe.merge_patch(patch);
    return recipe.dump();
}

TEST(Recipes, ABadRecipeIsRefusedWithItsFieldNamed) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Apart from the first text, which is cut off on purpose, each case changes one field of the
    // valid base, so the refusal can be put down to that field.
    const Case cases[] = {
        {"not JSON", "{\"layout\": [", "recipe: not JSON"},
        {"an unknown field", With({{"limits", 3}}), "limits: unknown field"},
        {"no layout", With({{"layout", nullptr}}), "layout: expected rows of cell tokens"},
        {"a ragged row", With({{"layout", {". . .", ". ."}}}), "layout[1]: 2 cells, the first row has 3"},
        {"an unknown cell", With({{"layout", {". . x", ". . ."}}}), "layout[0][2]: unknown cell \"x\""},
        {"an unknown layer", With({{"layout", {". ./q .", ". . ."}}}), "layout[0][1]: unknown layer \"/q\""},
        {"a layer on a hole", With({{"layout", {". #/i .", ". . ."}}}), "a layer needs a cell of the board"},
        {"two colours", With({{"colors", {"Blue", "Red"}}}), "colors: at least three colours, found 2"},
        {"a colour twice", With({{"colors", {"Blue", "Red", "Blue"}}}), "colors[2]: a colour given twice"},
        {"an unknown colour", With({{"colors", {"Blue", "Red", "Pink"}}}), "colors[2]: unknown CandyColor \"Pink\""},
        {"an unknown goal", With({{"goals", {{{"win", true}}}}}), "goals[0]: expected one of score, collect"},
        {"an amount of 0", With({{"goals", {{{"collect", "Red"}, {"amount", 0}}}}}), "goals[0].amount: expected a whole number from 1"},
        {"moves and seconds", With({{"seconds", 60}}), "moves: give the limit as either moves or seconds"},
        {"a range upside down", With({{"moves", {30, 5}}}), "moves: the least is above the most"},
        {"a band beyond 1", With({{"band", {0.5, 1.5}}}), "band: expected [least, most] pass rates from 0 to 1"},
        {"an unknown place", With({{"place", {{{"tile", "M"}, {"count", 2}, {"where", "left"}}}}}),
         "place[0].where: unknown place \"left\""},
        {"a span that is no number", With({{"place", {{{"tile", "M"}, {"count", 2}, {"where", "rows 3-5x"}}}}}),
         "place[0].where: unknown place \"rows 3-5x\""},
        {"placing what is there", With({{"place", {{{"tile", "."}, {"count", 2}}}}}), "place[0].tile: \".\" is what the cells hold"},
        {"stars not ascending", With({{"stars", {3000, 2000, 4000}}}), "stars: expected ascending scores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRecipe(c.text);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "taken";
        } catch (const RecipeError& error) {
            // The expected text only has to occur somewhere in the message, which may say more
            // around it.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Recipes that read but cannot make a level: the placements do not fit, or the level would
// not be fair.
TEST(Recipes, ALevelThatCannotBeMadeIsRefusedByName) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // These recipes have well-formed fields and fail against the board. In the first, row 0 of the
    // base is "# . . . . #", so it has room for 4 tiles and not 9. In the second, the null removes
    // the placements, leaving "all" nothing to count. In the third, the goal asks for a block that
    // is never placed.
    const Case cases[] = {
        {"more than the room", With({{"place", {{{"tile", "M"}, {"count", 9}, {"where", "rows 0-0"}}}}}),
         "place[0]: room for 4 of \"M\" rows 0-0, 9 wanted"},
        {"all of what is not there", With({{"place", nullptr}, {"goals", {{{"element", "Honey"}, {"amount", "all"}}}}}),
         "goals[0]: \"all\" Honey, but the board holds none"},
        {"a goal the board cannot reach", With({{"goals", {{{"block", "Marshmallow"}, {"amount", 3}}}}}),
         "the level it makes: goal \"Collect 3 Marshmallow\" cannot be met: the level holds 0 Marshmallow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            BuildLevel(ParseRecipe(c.text), 1, 20, {});
            ADD_FAILURE() << "made";
        } catch (const RecipeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(Recipes, PlacementsKeepToTheirRowsMirrorAndRepeatForASeed) {
    const Recipe recipe = ParseRecipe(Base().dump());
    // The list gives one count per placement in recipe order: 3 chocolates, then 6 ice, the top of
    // its 4 to 6 range.
    const Level level = BuildLevel(recipe, 7, 20, {3, 6});
    int chocolate = 0;
    std::set<int> iced;
    // Tiles are stored row by row, so i / 6 is the row and i % 6 the column. Rows 4 and 5 are the
    // bottom third, rows 0 and 1 the top third.
    for (int i = 0; i < 36; ++i) {
        const auto& cell = level.tiles[static_cast<std::size_t>(i)];
        if (const auto* block = As<SpecialBlockTile>(cell.get())) {
            EXPECT_EQ(block->type, SpecialBlockType::Chocolate);
            EXPECT_GE(i / 6, 4) << "chocolate in the bottom third";
            ++chocolate;
        }
        // A tile entry can be null, so it is tested before its element is read.
        if (cell != nullptr && cell->elementType == ElementType::Ice) iced.insert(i);
    }
    EXPECT_EQ(chocolate, 3);
    // Mirror images count towards the 6, which makes three pairs and not six.
    EXPECT_EQ(iced.size(), 6u);
    for (const int i : iced) {
        EXPECT_LT(i / 6, 2) << "ice in the top third";
        // The mirror keeps the row and flips the column: cell 8 is row 1, column 2, and its image
        // is 6 + 5 - 2 = 9. With an even width no cell is its own image.
        EXPECT_EQ(iced.count(i / 6 * 6 + 5 - i % 6), 1u) << "each ice has its mirror image";
    }
    // Stops the test if a goal is missing, since the next line indexes the second one.
    ASSERT_EQ(level.goals.size(), 2u);
    EXPECT_EQ(level.goals[1]->ToString(), "Collect 6 Ice") << "\"all\" counts what was placed";

    // The whole level text is compared, so any difference between two builds from one seed shows.
    // Seed 8 must differ, or the seed would have no effect on the placements.
    EXPECT_EQ(LevelFileText(BuildLevel(recipe, 7, 20, {3, 6})), LevelFileText(level));
    EXPECT_NE(LevelFileText(BuildLevel(recipe, 8, 20, {3, 6})), LevelFileText(level));
}

// The tuning lands in the band, and the same recipe and seed give the same bytes, whatever
// the number of threads.
TEST(Tuning, FindsALimitInTheBandAndRepeatsByteForByte) {
    const Recipe recipe = ParseRecipe(Base().dump());
    const engine::Resources resources;
    TuneOptions options;
    options.attempts = 24;
    options.finalAttempts = 24;
    const Tuned once = Tune(recipe, 3, resources, options);
    // Only the number of jobs changes between the two runs, so a difference in text or figures
    // could come only from how the work is divided.
    options.jobs = 3;
    const Tuned again = Tune(recipe, 3, resources, options);
    EXPECT_EQ(once.text, again.text);
    EXPECT_EQ(once.figures.dump(), again.figures.dump());

    EXPECT_TRUE(once.figures["inBand"].get<bool>()) << once.figures.dump(2);
    const int limit = once.figures["limit"].get<int>();
    for (const auto& tried : once.figures["search"]["tries"]) {
        // Fewer moves than the chosen limit (with the same counts) pass less often.
        if (tried["counts"] == once.figures["counts"] && tried["limit"].get<int>() < limit) {
            // 0.55 is the middle of the base band, (0.4 + 0.7) / 2. Tries with other counts are
            // left out because they belong to a different board.
            EXPECT_LT(tried["passRate"].get<double>(), 0.55) << tried.dump();
        }
    }
    Level level;
    // Reading the text back shows that the level itself carries the limit reported in the figures,
    // and that its star scores rise strictly.
    ReadJson(once.text, level);
    EXPECT_EQ(level.limit, limit);
    EXPECT_LT(level.score1, level.score2);
    EXPECT_LT(level.score2, level.score3);
}

}  // namespace
}  // namespace Gemwick::LevelGen
