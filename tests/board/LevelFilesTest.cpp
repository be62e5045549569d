#include <gtest/gtest.h>

#include "board/LevelFiles.h"
#include "core/FileUtils.h"
#include "tests/support/BoardFixture.h"

namespace {

using namespace Gemwick::Game::Common;
using Gemwick::Testing::LevelFromRows;

// A copy is what reading the file again gives, but no two copies share a goal: play sets the
// chocolate goal's flag on its own copy only.
TEST(LevelFiles, EachCopyReadsAsTheFileWithGoalsOfItsOwn) {
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows({"RGB", "GBR", "BRC"},
                                            R"("goals": [{"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal"}])"));
    const LevelFiles files(resources);
    std::optional<Level> first = files.LoadLevel("Levels/1");
    const std::optional<Level> read = Gemwick::Core::LoadJsonFile<Level>(resources, "Levels/1");
    ASSERT_TRUE(first && read);
    EXPECT_EQ(first->width, read->width);
    EXPECT_EQ(first->tiles.size(), read->tiles.size());
    ASSERT_EQ(first->goals.size(), 1u);
    As<DestroyAllChocolateGoal>(first->goals[0].get())->completed = true;
    const std::optional<Level> second = files.LoadLevel("Levels/1");
    ASSERT_TRUE(second);
    EXPECT_NE(second->goals[0], first->goals[0]);
    EXPECT_FALSE(As<DestroyAllChocolateGoal>(second->goals[0].get())->completed);
    EXPECT_FALSE(files.LoadLevel("Levels/999"));
    EXPECT_TRUE(files.LoadConfiguration());
}

}  // namespace
