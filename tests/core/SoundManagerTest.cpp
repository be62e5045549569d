#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Core {
namespace {

TEST(SoundManager, PlaysThroughTheWorldAudioUnlessMuted) {
    engine::World world;
    std::vector<std::string> heard;
    world.audio().onPlay = [&](std::string_view clip) { heard.emplace_back(clip); };

    SoundManager::Play("Error");  // no instance yet: nothing, and no crash
    auto& sounds = world.CreateObject("SoundManager").AddComponent<SoundManager>();
    ASSERT_EQ(SoundManager::instance, &sounds);
    SoundManager::Play("Error");
    sounds.TempMuteStart();
    SoundManager::Play("CandyMatch");
    sounds.TempMuteStop();
    SoundManager::Play("CandyMatch");
    EXPECT_EQ(heard, (std::vector<std::string>{"Error", "CandyMatch"}));

    // A second copy, as a later scene would bring, removes itself.
    const std::size_t objects = world.objectCount();
    world.CreateObject("SoundManager").AddComponent<SoundManager>();
    world.Tick(16'000);
    EXPECT_EQ(SoundManager::instance, &sounds);
    EXPECT_EQ(world.objectCount(), objects);
}

TEST(SoundManager, InstanceEndsWithItsWorld) {
    {
        engine::World world;
        world.CreateObject("SoundManager").AddComponent<SoundManager>();
        EXPECT_NE(SoundManager::instance, nullptr);
    }
    EXPECT_EQ(SoundManager::instance, nullptr);
}

}  // namespace
}  // namespace Gemwick::Core
