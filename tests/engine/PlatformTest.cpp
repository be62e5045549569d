/*
 * Checks what Platform reports about the machine, how it hands out an advertising identifier and
 * which addresses it opens. MemorySettings steers it: a key set there replaces a detected value,
 * forces an error or picks the program that opens addresses. Identifier answers come through a
 * callback while TestWorld steps frames, so those tests go through AskForIdentifier, which makes
 * the request and then runs the frames. The last test starts a real child process and learns what
 * it received from a file.
 */
#include "engine/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Settings.h"
#include "engine/testing/TestWorld.h"

namespace {

// Keeps copies of the callback's arguments so that a test can look at them after the frames have
// run.
struct Answer {
    std::string id;
    bool trackingEnabled = false;
    std::string error;
};

// Asks for the identifier and runs frames until the answer comes (or two frames pass).
std::optional<Answer> AskForIdentifier(engine::testing::TestWorld& world, engine::Platform& platform,
                                       bool* accepted = nullptr) {
    // Stays empty if the callback never runs, which is how a refused request looks to the caller.
    // The callback writes here by reference, so the answer has to arrive during the frames stepped
    // below, before this function returns.
    std::optional<Answer> answer;
    const bool ok = platform.RequestAdvertisingIdentifierAsync(
        [&answer](const std::string& id, bool tracking, const std::string& error) { answer = Answer{id, tracking, error}; });
    if (accepted != nullptr) {
        *accepted = ok;
    }
    EXPECT_FALSE(answer.has_value()) << "the answer must not come inside the request";
    world.StepFrames(2);
    return answer;
}

TEST(Platform, SettingsOverrideTheMachineValues) {
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    {
        // Built while the settings are still empty, so these values come from the machine, the
        // world's screen and the built-in default.
        engine::Platform defaults(world, settings);
        EXPECT_EQ(defaults.platformName(), "Linux");
        EXPECT_EQ(defaults.applicationIdentifier(), engine::Platform::kDefaultApplicationIdentifier);
        EXPECT_FALSE(defaults.deviceModel().empty());
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the string varies by machine.
        EXPECT_EQ(defaults.operatingSystem().rfind("Linux", 0), 0u);
        EXPECT_EQ(defaults.screenWidth(), world.world().screen().width);
    }
    settings.SetString(engine::Platform::kDeviceModelKey, "Pixel 7");
    settings.SetString(engine::Platform::kOperatingSystemKey, "Android OS 13 / API-33");
    settings.SetString(engine::Platform::kPlatformNameKey, "Android");
    settings.SetString(engine::Platform::kVersionKey, "2.4.1");
    settings.SetInt(engine::Platform::kScreenWidthKey, 1080);
    settings.SetInt(engine::Platform::kScreenHeightKey, 2400);
    settings.SetFloat(engine::Platform::kScreenDpiKey, 420);
    // Constructed after the overrides are in place, so the test does not depend on a change
    // reaching a Platform that already exists.
    engine::Platform posed(world, settings);
    EXPECT_EQ(posed.deviceModel(), "Pixel 7");
    EXPECT_EQ(posed.operatingSystem(), "Android OS 13 / API-33");
    EXPECT_EQ(posed.platformName(), "Android");
    EXPECT_EQ(posed.version(), "2.4.1");
    EXPECT_EQ(posed.screenWidth(), 1080);
    EXPECT_EQ(posed.screenHeight(), 2400);
    EXPECT_FLOAT_EQ(posed.screenDpi(), 420);
}

TEST(Platform, AdvertisingIdentifierIsMadeOnceAndKept) {
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    engine::Platform platform(world, settings);
    const auto first = AskForIdentifier(world, platform);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->error.empty());
    EXPECT_TRUE(first->trackingEnabled);
    // An ASSERT because the next line indexes into the string. A UUID is written as groups of 8,
    // 4, 4, 4 and 12 digits with four hyphens, 36 characters; index 14 (8 + 1 + 4 + 1) opens the
    // third group, where the version digit stands.
    ASSERT_EQ(first->id.size(), 36u);
    EXPECT_EQ(first->id[14], '4');  // a version 4 UUID
    EXPECT_EQ(settings.GetString(engine::Platform::kAdvertisingIdKey), first->id);

    const auto second = AskForIdentifier(world, platform);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->id, first->id);
    // Two calls to NewUuid differ, so the equal identifiers above must come from the stored value
    // and not from a generator that repeats itself.
    EXPECT_NE(engine::Platform::NewUuid(), engine::Platform::NewUuid());
}

TEST(Platform, SettingsCanMakeTheIdentifierRequestFailOrBeRefused) {
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    settings.SetString(engine::Platform::kAdvertisingIdErrorKey, "Limit ad tracking is on");
    engine::Platform platform(world, settings);
    const auto failed = AskForIdentifier(world, platform);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->id, "");
    EXPECT_EQ(failed->error, "Limit ad tracking is on");
    // A failed request leaves nothing behind, so no identifier is stored that a later request
    // could pick up.
    EXPECT_FALSE(settings.HasKey(engine::Platform::kAdvertisingIdKey));

    // Set after the Platform was built, so the key must be looked up at request time. The error
    // key is still set as well, and the refusal wins: no answer comes at all, not even one with an
    // error.
    settings.SetInt(engine::Platform::kAdvertisingIdUnsupportedKey, 1);
    // Starts as true so that the false below can only have come from the request.
    bool accepted = true;
    EXPECT_FALSE(AskForIdentifier(world, platform, &accepted).has_value());
    EXPECT_FALSE(accepted);
}

}  // namespace

TEST(Platform, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // An address needs http or https at its very start, a host that is not empty, and no space or
    // line break. Shell characters are no reason to refuse one, since they are ordinary text in an
    // address.
    const Case cases[] = {
        {"https://gemwick.example/privacy", true},
        {"http://127.0.0.1:8765/terms?x=1&y=2", true},
        {"https://a.example/x;$(touch${IFS}nothing)|`id`", true},
        {"market://details?id=com.gemwick.puzzle", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://a.example", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a.example/with space", false},
        {"https://a.example/\nline", false},
        {"", false},
    };
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    // With this opener an accepted address still returns true and is recorded, which the checks
    // below rely on.
    settings.SetString(engine::Platform::kUrlOpenerKey, "none");
    engine::Platform platform(world.world(), settings);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(platform.OpenURL(c.url), c.opens) << c.url;
        if (c.opens) expected.emplace_back(c.url);
    }
    // Refused addresses leave no record, and accepted ones are kept unchanged in the order they
    // were opened.
    EXPECT_EQ(platform.openedUrls(), expected);
}

// The opener gets the address as its one argument, with no shell between to read it.
TEST(Platform, StartsTheOpenerWithTheAddressAsItsOneArgument) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gemwick-opener-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto opener = dir / "opener";
    const auto seen = dir / "seen";
    {
        // Writes the argument count and the first argument to a side file, then renames it, so the
        // file being waited for appears only once it is complete. The enclosing block closes the
        // script before it is run; Linux refuses to execute a file that is still open for writing.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << ".part' && mv '" << seen.string()
               << ".part' '" << seen.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    settings.SetString(engine::Platform::kUrlOpenerKey, opener.string());
    // A shell reading this would split it at the semicolon, expand ${IFS} to whitespace and create
    // the file "pwned", whose absence is checked at the end.
    const std::string url = "https://a.example/x;touch${IFS}" + (dir / "pwned").string() + "&y=$(id)";
    {
        engine::Platform platform(world.world(), settings);
        ASSERT_TRUE(platform.OpenURL(url));
        // The opener runs as its own process, so its result is polled for: at most 500 waits of 10
        // ms, about 5 seconds.
        for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // If the file never appeared, the stream yields empty text and the comparison below fails.
    std::ifstream in(seen);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    std::filesystem::remove_all(dir);
}
