/*
 * Loads JSON resources from a temporary folder into typed records and checks the three outcomes:
 * no value for a missing file, a filled record for a good one, and a DataError for a bad one. Each
 * test writes its files through the fixture, then opens the same folder as engine::Resources.
 * Resources are named relative to that folder and without the .json ending.
 */
#include "core/FileUtils.h"

#include "records/GameConfiguration.h"
#include "records/Level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Gemwick::Core {
namespace {

using Game::Common::CandyColor;
using Game::Common::GameConfiguration;
using Game::Common::Level;

class FileUtilsTest : public testing::Test {
protected:
    // A folder of its own for each test: CTest runs the tests of this suite side by side.
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::path(testing::TempDir()) /
               ("gemwick-file-utils-" + std::to_string(::getpid()) + "-" + test->name());
        // Process ids come round again, so a run that was cut short may have left a folder of this
        // very name with files in it.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Levels");
    }

    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // The ending is added here, so "Levels/7" becomes Levels/7.json. A stream does not create
    // folders, which is why SetUp makes Levels first.
    void Write(const std::string& name, std::string_view text) const {
        std::ofstream(root / (name + ".json")) << text;
    }

    std::filesystem::path root;
};

TEST_F(FileUtilsTest, MissingResourceIsNoValue) {
    const engine::Resources resources(root);
    EXPECT_EQ(LoadJsonFile<Level>(resources, "Levels/7"), std::nullopt);
    EXPECT_EQ(FileUtils::LoadJsonFile<GameConfiguration>(resources, "game_configuration"), std::nullopt);
}

TEST_F(FileUtilsTest, ReadsTheResourceIntoTheRecord) {
    Write("Levels/7", R"({"id": 7, "width": 1, "height": 1, "availableColors": ["Red", "Green", "Blue"],
                          "tiles": [{"$type": "Gemwick.Game.Common.CandyTile", "type": "RandomCandy"}]})");
    const auto level = LoadJsonFile<Level>(engine::Resources(root), "Levels/7");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->id, 7);
    EXPECT_EQ(level->availableColors, (std::vector{CandyColor::Red, CandyColor::Green, CandyColor::Blue}));
}

TEST_F(FileUtilsTest, DataErrorsNameTheResourceAndTheKey) {
    // The three nulls are accepted as tiles, so the fault sits in the fourth, and the path must
    // count from zero: tiles[3].type.
    Write("Levels/7", R"({"width": 2, "height": 2, "availableColors": ["Red"], "tiles": [null, null, null,
                          {"$type": "Gemwick.Game.Common.CandyTile", "type": "Pink"}]})");
    try {
        LoadJsonFile<Level>(engine::Resources(root), "Levels/7");
        FAIL() << "loaded without an error";
    } catch (const DataError& error) {
        EXPECT_STREQ(error.what(), R"(Levels/7: tiles[3].type: unknown CandyType "Pink")");
        EXPECT_EQ(error.resource(), "Levels/7");
        EXPECT_EQ(error.path(), "tiles[3].type");
    }

    // The doubled comma breaks the JSON itself, before any key can be blamed, so the path is
    // empty. Only the start of the message is compared, as the rest depends on the parser's
    // wording.
    Write("game_configuration", R"({"maxLives": 5,, "initialCoins": 250})");
    try {
        LoadJsonFile<GameConfiguration>(engine::Resources(root), "game_configuration");
        FAIL() << "loaded without an error";
    } catch (const DataError& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("game_configuration: parse error at line 1"))
            << error.what();
        EXPECT_EQ(error.path(), "");
    }
}

}  // namespace
}  // namespace Gemwick::Core
