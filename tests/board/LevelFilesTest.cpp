/*
 * Checks how level JSON becomes levels, by two routes. The first test stores a level in memory
 * under its key, compares copies made by LevelFiles with a direct parse, then changes one copy to
 * see whether the change leaks into another. The second writes files to the temporary folder and
 * hands them to AddLevelFile, which either returns the level's id and stores the text under a key
 * made from it, or throws a runtime_error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/LevelFiles.h"
#include "core/FileUtils.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Game::Common;
using Gemwick::Testing::LevelFromRows;

// A copy is what reading the file again gives, also when made into the last one's storage,
// but no two copies share the chocolate goal: play sets its flag on its own copy only.
TEST(LevelFiles, EachCopyReadsAsTheFileWithAChocolateGoalOfItsOwn) {
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows({"RGB", "GBR", "BRC"},
                                            R"("goals": [{"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal"}])"));
    const LevelFiles files(resources);
    std::optional<Level> first = files.LoadLevel("Levels/1");
    // Parsed from the same text without LevelFiles, as the yardstick for the copies.
    const std::optional<Level> read = Gemwick::Core::LoadJsonFile<Level>(resources, "Levels/1");
    ASSERT_TRUE(first && read);
    EXPECT_EQ(first->width, read->width);
    EXPECT_EQ(first->tiles.size(), read->tiles.size());
    ASSERT_EQ(first->goals.size(), 1u);
    // Marks the first copy as play would. Were the goal shared, the flag would turn up in the
    // second copy below.
    As<DestroyAllChocolateGoal>(first->goals[0].get())->completed = true;
    const std::optional<Level> second = files.LoadLevel("Levels/1");
    ASSERT_TRUE(second);
    EXPECT_NE(second->goals[0], first->goals[0]);
    EXPECT_FALSE(As<DestroyAllChocolateGoal>(second->goals[0].get())->completed);
    // The target still holds the completed goal from above, so loading into it must put a fresh
    // goal there as well as the tiles.
    ASSERT_TRUE(files.LoadLevelInto("Levels/1", *first));
    EXPECT_EQ(first->tiles.size(), read->tiles.size());
    EXPECT_NE(first->goals[0], second->goals[0]);
    EXPECT_FALSE(As<DestroyAllChocolateGoal>(first->goals[0].get())->completed);
    EXPECT_FALSE(files.LoadLevel("Levels/999"));
    EXPECT_FALSE(files.LoadLevelInto("Levels/999", *first));
    EXPECT_TRUE(files.LoadConfiguration());
}

}  // namespace

namespace {

std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the path is returned. An existing file of that name is overwritten.
    std::ofstream(path) << text;
    return path;
}

// A level file from outside is served under its id; a bad one is refused with the file, the
// field and the fault named.
TEST(LevelFiles, ALevelFileIsServedUnderItsIdOrRefusedWithTheFieldNamed) {
    const std::string candy = R"({"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"})";
    engine::Resources resources;
    const std::string goal = R"("limit": 10, "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 100}])";
    const auto good = WriteFile("good.json", R"({"id": 77, "width": 1, "height": 1, "tiles": [)" + candy +
                                                 R"(], "availableColors": ["Red", "Blue", "Green"], )" + goal + "}");
    // The id comes from the JSON, not from the file name, and also makes the key.
    EXPECT_EQ(Gemwick::Game::Common::AddLevelFile(resources, good), 77);
    EXPECT_TRUE(resources.LoadText("Levels/77"));

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // unfair.json has a well-formed grid but no limit, which counts as 0 moves. unreachable.json
    // has 9 moves, but asks for 4 Chocolate when its single cell is a candy.
    const Case cases[] = {
        {"cells.json", R"({"width": 2, "height": 1, "availableColors": ["Red", "Blue", "Green"], "tiles": [)" + candy + "]}",
         "tiles: expected 2 cells (2 x 1), found 1"},
        {"kind.json", R"({"width": 1, "height": 1, "availableColors": ["Red", "Blue", "Green"], "tiles": [{"$type": "Nope"}]})",
         "tiles[0].$type: unknown type \"Nope\""},
        {"colours.json", R"({"width": 1, "height": 1, "availableColors": [], "tiles": [)" + candy + "]}",
         "availableColors: expected at least three different colours"},
        {"broken.json", R"({"width": 1,)", "parse error"},
        {"unfair.json", R"({"width": 1, "height": 1, "availableColors": ["Red", "Blue", "Green"], "tiles": [)" + candy + "]}",
         "limit: 0 moves leave no play"},
        {"unreachable.json", R"({"width": 1, "height": 1, "availableColors": ["Red", "Blue", "Green"], "tiles": [)" + candy +
                                 R"(], "limit": 9, "goals": [{"$type": "Gemwick.Game.Common.CollectSpecialBlockGoal", )"
                                 R"("specialBlockType": "Chocolate", "amount": 4}]})",
         "goal \"Collect 4 Chocolate\" cannot be met: the level holds 0 Chocolate"},
    };
    for (const Case& c : cases) {
        engine::Resources mine;
        const auto path = WriteFile(c.name, c.text);
        try {
            Gemwick::Game::Common::AddLevelFile(mine, path);
            ADD_FAILURE() << c.name << " was taken";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            // rfind from position 0 can match at the very start alone, so the message must begin
            // with the path; the fault may stand anywhere in it.
            EXPECT_EQ(what.rfind(path.string() + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    EXPECT_THROW(Gemwick::Game::Common::AddLevelFile(resources, "/nonexistent/level.json"), std::runtime_error);
}

}  // namespace
