/*
 * Writes a small level file under a temporary root and checks that LoadText finds it by a name
 * without the .json ending.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

TEST(Resources, ReadsTextByNameAndGivesNoneWhenMissing) {
    auto root = std::filesystem::path(testing::TempDir()) / ("gemwick-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Levels");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // loaded.
    std::ofstream(root / "Levels" / "7.json") << R"({"id":7})";

    engine::Resources resources(root);
    EXPECT_EQ(resources.LoadText("Levels/7"), R"({"id":7})");
    EXPECT_EQ(resources.LoadText("Levels/8"), std::nullopt);
    std::filesystem::remove_all(root);
}

}  // namespace
