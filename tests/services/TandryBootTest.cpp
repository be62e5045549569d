/*
 * Boots the whole framework repeatedly against one set of stored settings and a clock the tests
 * control, and checks what is loaded, drawn, mended, saved and raised on the way. A
 * FrameworkLaunch stands for one run of the process: RunBoot takes it through the start-up, and
 * its end leaves just the settings for the next launch. The GameData and PlayerData records
 * therefore carry state from launch to launch, while the event hub, the world and the player
 * object are new each time. Further tests cover stores that refuse writes, damaged records, time
 * zones and the order of the plug-in calls.
 */
#include "tests/support/BootFixture.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/GameFlowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tandry;
using Gemwick::Testing::FrameworkLaunch;
using Gemwick::Testing::FrameworkTest;

// The settings, clock and config come from FrameworkTest and outlive a launch, so they act as the
// device. dailyFirstOpens grows over all launches of a test until it is cleared.
struct TandryBoot : FrameworkTest {
    std::vector<int> dailyFirstOpens;
    // Keeps the subscription of the latest launch; the next Listen replaces it.
    Subscription dailyFirstOpen;

    // Every day-open of the launch is noted.
    void Listen(FrameworkLaunch& launch) {
        dailyFirstOpen = launch.hub().cb_DailyFirstOpen.Subscribe([this](int day) { dailyFirstOpens.push_back(day); });
    }

    // A copy of the player record that the last Launch ended with.
    std::unique_ptr<PlayerData> lastPlayer;

    // One whole launch, as a new process: boots, then leaves.
    void Launch(std::uint64_t seed = 1) {
        // Cleared first, so that a boot that fails leaves no record here instead of the previous
        // launch's.
        lastPlayer.reset();
        FrameworkLaunch launch(settings, clock, config, seed);
        // Subscribed before RunBoot, because the day event is raised during the boot and would
        // otherwise be missed.
        Listen(launch);
        ASSERT_TRUE(launch.RunBoot());
        ASSERT_NE(TandryManager::playerData(launch.world()), nullptr);
        // The record belongs to the launch, which ends with this method, so a copy is made by way
        // of its JSON text.
        lastPlayer = PlayerData::FromJson(TandryManager::playerData(launch.world())->ToJson());
    }

    // The key has to exist: the optional is dereferenced without a check.
    engine::Json Stored(std::string_view key) const { return engine::ParseJson(*settings.GetString(key)); }
};

// Two launches on one thread, each with a store of its own: each root is its own world's, and
// loads, changes and saves only its own world's player record.
TEST_F(TandryBoot, TwoLaunchesOnOneThreadKeepAPlayerRecordEach) {
    // Only the first store holds a player. The second launch must therefore start with the 250
    // coins of a new player and not with these 40.
    settings.SetString("PlayerData", R"({"coins":40,"nextLevel":9})");
    engine::MemorySettings otherStore;
    FrameworkLaunch a(settings, clock, config);
    FrameworkLaunch b(otherStore, clock, config);
    ASSERT_TRUE(a.RunBoot());
    ASSERT_TRUE(b.RunBoot());
    EXPECT_EQ(TandryManager::Instance(a.world()), &a.root());
    EXPECT_EQ(TandryManager::Instance(b.world()), &b.root());
    ASSERT_NE(TandryManager::playerData(a.world()), nullptr);
    ASSERT_NE(TandryManager::playerData(b.world()), nullptr);
    EXPECT_EQ(TandryManager::playerData(a.world())->coins, 40);
    EXPECT_EQ(TandryManager::playerData(b.world())->coins, 250);

    TandryManager::playerData(b.world())->SetBooster(BoosterType::Bomb, 2);
    EXPECT_EQ(engine::ParseJson(*otherStore.GetString("PlayerData"))["boostersToStartWith"], (engine::Json{{"Bomb", 2}}));
    // Compared as the whole text: saving in one world must not even rewrite the other world's
    // record.
    EXPECT_EQ(*settings.GetString("PlayerData"), R"({"coins":40,"nextLevel":9})");
    EXPECT_EQ(TandryManager::playerData(a.world())->ToJson().find("Bomb"), std::string::npos);
}

TEST_F(TandryBoot, FirstLaunchStoresTheGameRecordAndMakesANewPlayerAfterOneFrame) {
    FrameworkLaunch launch(settings, clock, config);
    Listen(launch);
    EXPECT_TRUE(TandryManager::Instance(launch.world()) == &launch.root());
    // No player exists until the boot has run, so code that runs earlier has to expect null here.
    EXPECT_EQ(TandryManager::playerData(launch.world()), nullptr);

    ASSERT_TRUE(launch.RunBoot());
    EXPECT_EQ(dailyFirstOpens, std::vector<int>{0});
    const engine::Json game = Stored("GameData");
    // Days count from zero, so the day of the first launch is day 0.
    EXPECT_EQ(game["lastOpenDay"], 0);
    EXPECT_EQ(game["firstAppOpenDate"], "2021-03-07T18:05:09+01:00");
    EXPECT_TRUE(game["abTestBools"].contains("tapBoosters"));
    EXPECT_NE(launch.world().world().Find<GameFlowManager>(), nullptr);
    EXPECT_NE(launch.world().world().Find("MainThreadExecuter"), nullptr);
    EXPECT_NE(launch.root().messagePoster, nullptr);

    ASSERT_NE(TandryManager::playerData(launch.world()), nullptr);
    EXPECT_EQ(TandryManager::playerData(launch.world())->coins, 250);
    EXPECT_EQ(TandryManager::playerData(launch.world())->lives, 5);
    EXPECT_EQ(TandryManager::playerData(launch.world())->nextLevel, 0);
    EXPECT_TRUE(TandryManager::playerData(launch.world())->musicOn);
    EXPECT_TRUE(TandryManager::playerData(launch.world())->soundOn);
    // The new record reaches storage with the first save a rule asks for.
    EXPECT_FALSE(settings.HasKey("PlayerData"));
    // Changing a booster is such a rule, so after this call the whole record is in storage.
    TandryManager::playerData(launch.world())->SetBooster(BoosterType::Bomb, 2);
    EXPECT_EQ(Stored("PlayerData")["boostersToStartWith"], (engine::Json{{"Bomb", 2}}));
    EXPECT_TRUE(engineErrors().empty());
}

// The day number is the distance in calendar days from the first launch, not a count of launches.
// After day 1 the clock moves two days, so the list goes on with 3, and no event is raised for the
// skipped day 2.
TEST_F(TandryBoot, DaysAreMarkedOncePerCalendarDayCountedFromTheFirstLaunch) {
    Launch();
    clock.AdvanceSeconds(5 * 3600);  // 23:05 the same day
    Launch();
    EXPECT_EQ(dailyFirstOpens, std::vector<int>{0});

    clock.AdvanceSeconds(3600);  // 00:05 the next day: a new calendar day, though not 24 hours
    Launch();
    clock.AdvanceDays(2);
    Launch();
    EXPECT_EQ(dailyFirstOpens, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Stored("GameData")["lastOpenDay"], 3);
}

TEST_F(TandryBoot, DayMarkResetsTheDailyRewardedViews) {
    Launch();
    {
        // The inner block ends this launch before the next one starts, so the count can reach it
        // only through the stored record.
        FrameworkLaunch launch(settings, clock, config);
        ASSERT_TRUE(launch.RunBoot());
        launch.root().gameData()->IncrementRewardedViews();
        launch.root().gameData()->IncrementRewardedViews();
        launch.root().SaveGameData();
    }
    // Still the same day, so the two views stay; the launch after AdvanceDays sets the count back
    // to 0.
    Launch();
    EXPECT_EQ(Stored("GameData")["dailyRewardedViews"], 2);
    clock.AdvanceDays(1);
    Launch();
    EXPECT_EQ(Stored("GameData")["dailyRewardedViews"], 0);
}

TEST_F(TandryBoot, ExperimentsAreDrawnOnceFromTheSeededGenerator) {
    std::vector<bool> seen;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Makes each seed a new installation. Without it the first draw would stay stored and the
        // later seeds would have no effect.
        settings.DeleteAll();
        Launch(seed);
        // The experiments take the first draw of the start-up's own stream of the seed.
        engine::Random expected = engine::Random(seed).Split(TandryManager::kRandomStream);
        // Repeats the draw outside the manager: split the seed's generator by kRandomStream, take
        // the first value, and switch the experiment on above 0.5.
        const bool tapBoosters = expected.Value() > 0.5f;
        EXPECT_EQ(Stored("GameData")["abTestBools"]["tapBoosters"], tapBoosters) << seed;
        seen.push_back(tapBoosters);
    }
    // Both outcomes must turn up among the eight seeds; otherwise the comparison would also hold
    // for a fixed value.
    EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);

    // A later launch keeps the stored values, whatever its generator says.
    const engine::Json before = Stored("GameData")["abTestBools"];
    for (const std::uint64_t seed : {11u, 12u, 13u}) {
        Launch(seed);
        EXPECT_EQ(Stored("GameData")["abTestBools"], before);
    }
}

TEST_F(TandryBoot, TheStartUpLeavesTheGamesGeneratorWhereTheSeedPutIt) {
    // On a new installation the start-up draws the experiments as well as the screen-recording
    // sample; either way the board that follows must be the seed's, so a player's report of a
    // seed replays on any installation.
    for (const bool newInstallation : {true, false}) {
        // The second pass keeps the store of the first, so it runs as an installation whose
        // experiments are already drawn.
        if (newInstallation) settings.DeleteAll();
        FrameworkLaunch launch(settings, clock, config, 5);
        ASSERT_TRUE(launch.RunBoot());
        // Compared with a generator of seed 5 that nothing has drawn from, so a single draw from
        // the game's own stream during the start-up would fail here.
        EXPECT_EQ(launch.world().world().random().state(), engine::Random(5).state()) << newInstallation;
    }
}

TEST_F(TandryBoot, StoredPlayerIsLoadedAndASecondLoadIsRefused) {
    settings.SetString("PlayerData", R"({"coins":40,"lives":2,"nextLevel":9})");
    FrameworkLaunch launch(settings, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    EXPECT_EQ(TandryManager::playerData(launch.world())->coins, 40);
    EXPECT_EQ(TandryManager::playerData(launch.world())->nextLevel, 9);

    // Remembers the address, because a reload with equal contents would look the same by value
    // while leaving earlier pointers dangling.
    PlayerData* before = TandryManager::playerData(launch.world()).get();
    launch.root().LoadPlayerData();
    EXPECT_EQ(TandryManager::playerData(launch.world()).get(), before);
    EXPECT_EQ(engineErrors(), std::vector<std::string>{"There is already a player data"});

    // playerData hands out the owning pointer itself, so a caller can empty it. Saving must then
    // log an error and leave the stored text alone rather than overwrite it with nothing.
    TandryManager::playerData(launch.world()).reset();
    launch.root().SavePlayerData();
    EXPECT_EQ(engineErrors().back(), "Player data in null. cannot save");
    EXPECT_EQ(*settings.GetString("PlayerData"), R"({"coins":40,"lives":2,"nextLevel":9})");
}

TEST_F(TandryBoot, StoredValuesOutsideTheGamesRangesAreMendedAndLogged) {
    // A time 36,500 days ahead, as a changed device clock could leave behind. Lives would not come
    // back for a century if it were kept.
    const std::string farOff = ToBinaryText(clock.LocalNow().AddDays(365 * 100), clock.UtcOffsetSeconds());
    settings.SetString("PlayerData", R"({"coins":-50,"lives":-2,"nextLifeTime":")" + farOff +
                                         R"(","levelStars":[0,5,2],"dailyBonusDay":9})");
    config.timeToNextLife = 1800;
    std::vector<std::string> warnings;
    // Collects the warnings alone, since each mended value is reported at that level.
    engine::log::SetSink([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning) warnings.emplace_back(line);
    });
    FrameworkLaunch launch(settings, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    engine::log::SetSink({});
    const PlayerData& player = *TandryManager::playerData(launch.world());
    // Values are moved to the nearest end of their range and not thrown away: -50 coins become 0,
    // 5 stars become 3 while their neighbours 0 and 2 stay, and bonus day 9 becomes 6.
    EXPECT_EQ(player.coins, 0);
    EXPECT_EQ(player.lives, 0);
    EXPECT_EQ(player.levelStars, (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(player.dailyBonusDay, 6);
    const auto next = FromBinaryText(player.nextLifeTime.value_or(""), clock.UtcOffsetSeconds());
    ASSERT_TRUE(next.has_value());
    // The wait is cut to at most one life interval, here 1800 seconds from now.
    EXPECT_LE(next->ticks(), clock.LocalNow().AddSeconds(1800).ticks());
    for (const char* mend : {"mended coins -50 -> 0", "mended lives -2 -> 0", "mended levelStars[1] 5 -> 3",
                             "mended dailyBonusDay 9 -> 6", "mended nextLifeTime "}) {
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](const std::string& line) { return line.find(mend) != std::string::npos; }))
            << mend;
    }
}

TEST_F(TandryBoot, UnreadableStoredTextsAreKeptAsideAndReplaced) {
    struct Case {
        const char* playerText;
        const char* gameText;
    };
    // Three kinds of damage: text that does not parse, a member of the wrong type, and text that
    // parses but does not fit, as an array for the player and a date that is no date for the game.
    for (const Case c : {Case{R"({"coins":)", "not json"}, Case{R"({"coins":"many"})", R"({"lastOpenDay":"x"})"},
                         Case{"[1,2,3]", R"({"firstAppOpenDate":"yesterday"})"}}) {
        settings.DeleteAll();
        dailyFirstOpens.clear();
        settings.SetString("PlayerData", c.playerText);
        settings.SetString("GameData", c.gameText);
        Launch();
        // The original text is kept under a second key, byte for byte, so it can still be examined
        // after the new record has taken its place.
        EXPECT_EQ(settings.GetString("PlayerData.unreadable"), c.playerText);
        EXPECT_EQ(settings.GetString("GameData.unreadable"), c.gameText);
        // A new installation: day 0, experiments drawn, a new player.
        EXPECT_EQ(dailyFirstOpens, std::vector<int>{0});
        EXPECT_TRUE(Stored("GameData")["abTestBools"].contains("tapBoosters"));
        EXPECT_EQ(lastPlayer->coins, 250);
        // The unreadable text is gone from its own key, and the new player is not written until a
        // first save is asked for.
        EXPECT_FALSE(settings.HasKey("PlayerData"));
    }

    // A second unreadable text does not overwrite the first one kept aside.
    settings.SetString("GameData", "also broken");
    Launch();
    EXPECT_EQ(settings.GetString("GameData.unreadable"), R"({"firstAppOpenDate":"yesterday"})");
    EXPECT_EQ(settings.GetString("GameData.unreadable.2"), "also broken");
}

TEST_F(TandryBoot, RecordsThatWouldNotReadBackAreNeverStored) {
    std::string player;
    std::string game;
    {
        // The block ends this launch, so the check further down reads the records from storage and
        // not from memory.
        FrameworkLaunch again(settings, clock, config);
        ASSERT_TRUE(again.RunBoot());
        TandryManager::playerData(again.world())->SetBooster(BoosterType::Bomb, 2);
        player = *settings.GetString("PlayerData");
        game = *settings.GetString("GameData");
        // Infinity has no JSON form: written, it would be null and the record would not read.
        TandryManager::playerData(again.world())->SaveUserValue(std::numeric_limits<float>::infinity());
        again.root().AddFloatABTest("price", std::numeric_limits<float>::infinity());
        again.root().SaveGameData();
    }
    // The refused save leaves the last good text exactly as it was.
    EXPECT_EQ(*settings.GetString("PlayerData"), player);
    EXPECT_EQ(Stored("GameData")["firstAppOpenDate"], engine::ParseJson(game)["firstAppOpenDate"]);
    // The start date is still there and the infinite price is not, so one bad value costs neither
    // the record nor its other members.
    EXPECT_FALSE(Stored("GameData")["abTestFloats"].contains("price"));
    // One error for the player record and one for the game record.
    ASSERT_EQ(engineErrors().size(), 2u);
    EXPECT_EQ(engineErrors()[0].rfind("TandryManager :: The PlayerData record would not read back", 0), 0u)
        << engineErrors()[0];

    // The next launch reads both records as they were.
    Launch();
    // Nothing was set aside, which shows that both stored texts could be read.
    EXPECT_FALSE(settings.HasKey("GameData.unreadable"));
    EXPECT_FALSE(settings.HasKey("PlayerData.unreadable"));
    EXPECT_EQ(lastPlayer->boostersToStartWith->at(BoosterType::Bomb), 2);
}

TEST_F(TandryBoot, RecordsDamagedByAnEarlierBuildKeepTheInstallation) {
    // What an earlier build stored after a latitude beyond a float and an infinite user value.
    settings.SetString("GameData",
                       R"({"firstAppOpenDate":"2021-03-01T09:00:00+01:00","geoLocation":{"country":"DE","lat":null,"lon":13.4},)"
                       R"("adUnits":null,"abTestBools":{"tapBoosters":true},"abTestFloats":{},"lastOpenDay":6,)"
                       R"("dailyRewardedViews":0,"flags":null,"showStartPopupOnLevelMap":0})");
    settings.SetString("PlayerData", R"({"coins":40,"nextLevel":9,"userValue":null})");
    Launch();
    EXPECT_FALSE(settings.HasKey("GameData.unreadable"));
    EXPECT_FALSE(settings.HasKey("PlayerData.unreadable"));
    EXPECT_EQ(Stored("GameData")["firstAppOpenDate"], "2021-03-01T09:00:00+01:00");
    EXPECT_EQ(Stored("GameData")["geoLocation"]["country"], "DE");
    // The null latitude reads as 0 and the country beside it survives. Refusing the whole record
    // would have cost the player the start date and the experiments.
    EXPECT_EQ(Stored("GameData")["geoLocation"]["lat"], 0);
    EXPECT_EQ(Stored("GameData")["abTestBools"]["tapBoosters"], true);
    // The stored first open is 1 March and the clock stands at 7 March, which makes this day 6.
    // lastOpenDay is already 6, so no day event is raised.
    EXPECT_TRUE(dailyFirstOpens.empty());
    EXPECT_EQ(lastPlayer->nextLevel, 9);
    // A null user value reads as 0, and the level stored beside it is kept.
    EXPECT_EQ(lastPlayer->GetUserValue(), 0.0f);
}

// A store that refuses every write while `refuse` is set, as a locked or read-only file does.
class RefusingSettings : public engine::Settings {
public:
    bool refuse = false;
    // Counts the refused attempts, which lets a test tell a retry from silence.
    int refused = 0;

    Values All() const override { return {values_.begin(), values_.end()}; }

protected:
    // held_ only answers whether a key exists; the value comes from values_. The pointer leads
    // into a std::map, so it stays good until that key is erased.
    const Value* Find(std::string_view key) const override {
        return held_.HasKey(key) ? &values_.at(std::string(key)) : nullptr;
    }
    // Check runs first and throws before either container changes, so a refused write leaves the
    // old value in place and the two containers in step.
    void Store(std::string_view key, Value value) override {
        Check(key);
        values_.insert_or_assign(std::string(key), value);
        // The 0 is a filler: just the presence of the key in held_ is used.
        held_.SetInt(key, 0);
    }
    void Erase(std::string_view key) override {
        Check(key);
        values_.erase(std::string(key));
        held_.DeleteKey(key);
    }
    void EraseAll() override {
        values_.clear();
        held_.DeleteAll();
    }

private:
    void Check(std::string_view key) {
        if (refuse) {
            ++refused;
            throw std::runtime_error("SqliteSettings: could not write \"" + std::string(key) + "\": database is locked");
        }
    }
    std::map<std::string, Value> values_;
    engine::MemorySettings held_;
};

TEST_F(TandryBoot, AStoreThatRefusesWritesLeavesTheGamePlayingAndIsTriedAgain) {
    RefusingSettings store;
    // Refusing from the start means that even the first game record cannot be written, yet the
    // boot has to finish and provide a player.
    store.refuse = true;
    FrameworkLaunch launch(store, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    ASSERT_NE(TandryManager::playerData(launch.world()), nullptr);
    EXPECT_TRUE(launch.root().HasUnwrittenRecords());
    TandryManager::playerData(launch.world())->SetBooster(BoosterType::Bomb, 3);
    TandryManager::playerData(launch.world())->SetBooster(BoosterType::Bomb, 1);
    // SetBooster adds to the amount held, so 3 and then 1 make 4, kept in memory while nothing can
    // be stored.
    EXPECT_EQ(TandryManager::playerData(launch.world())->boostersToStartWith->at(BoosterType::Bomb), 4);
    // Said once, clearly; while the retry waits, saves do not knock on the store again.
    ASSERT_EQ(engineErrors().size(), 1u);
    EXPECT_EQ(engineErrors()[0],
              "TandryManager :: The progress cannot be saved (SqliteSettings: could not write \"GameData\": database is "
              "locked); playing on with it in memory and trying again every 10 seconds");
    const int attempts = store.refused;

    // One second past the retry interval, so exactly one retry falls due.
    launch.world().Step(TandryManager::kRetryWriteSeconds + 1);
    // Two records are waiting, but the retry stops at the first refusal, so the count rises by one
    // only.
    EXPECT_EQ(store.refused, attempts + 1);
    EXPECT_TRUE(launch.root().HasUnwrittenRecords());

    store.refuse = false;
    launch.world().Step(TandryManager::kRetryWriteSeconds + 1);
    EXPECT_FALSE(launch.root().HasUnwrittenRecords());
    // One retry that succeeds writes both waiting records, each in its latest state: the player
    // with all 4 bombs, not the 3 of the first change.
    EXPECT_EQ(engine::ParseJson(*store.GetString("PlayerData"))["boostersToStartWith"], (engine::Json{{"Bomb", 4}}));
    EXPECT_EQ(engine::ParseJson(*store.GetString("GameData"))["lastOpenDay"], 0);
    // Neither the failed retry nor the recovery adds an error; the first message stands for the
    // whole spell.
    EXPECT_EQ(engineErrors().size(), 1u);
}

TEST_F(TandryBoot, AnUnreadableRecordIsKeptAsideBeforeTheNewOneReplacesIt) {
    RefusingSettings store;
    // Written before refuse is set, so the damaged record is really in the store when the launch
    // begins.
    store.SetString("PlayerData", R"({"coins":"many"})");
    store.refuse = true;
    FrameworkLaunch launch(store, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    TandryManager::playerData(launch.world())->SetBooster(BoosterType::Bomb, 1);
    // The copy cannot be made yet, so the new record must not replace the text either, or the only
    // version of it would be lost.
    EXPECT_EQ(store.GetString("PlayerData"), R"({"coins":"many"})");

    store.refuse = false;
    launch.world().Step(TandryManager::kRetryWriteSeconds + 1);
    // Once writing works, the retry stores both the copy and the new record.
    EXPECT_EQ(store.GetString("PlayerData.unreadable"), R"({"coins":"many"})");
    EXPECT_EQ(engine::ParseJson(*store.GetString("PlayerData"))["boostersToStartWith"], (engine::Json{{"Bomb", 1}}));
}

TEST_F(TandryBoot, FirstOpenIsTheSameInstantAfterATimeZoneChange) {
    // 18:05 at +01:00 is 17:05 universal time.
    Launch();
    // At +08:00 that is 01:05 on the 8th: a launch at 02:00 there is still day 0, although the
    // calendar dates, read naively, differ by one.
    clock.SetUtcOffsetSeconds(8 * 3600);
    clock.Set(DateTime::FromParts(2021, 3, 8, 2, 0, 0));
    Launch();
    EXPECT_EQ(dailyFirstOpens, std::vector<int>{0});
    // Rewritten for the new offset but still the same instant: 17:05:09 universal time plus eight
    // hours is 01:05:09 on the 8th.
    EXPECT_EQ(Stored("GameData")["firstAppOpenDate"], "2021-03-08T01:05:09+08:00");
    // 00:30 on the 9th is less than 24 hours after the first open, but it is the next calendar day
    // at the new offset, so day 1 begins.
    clock.Set(DateTime::FromParts(2021, 3, 9, 0, 30, 0));
    Launch();
    EXPECT_EQ(dailyFirstOpens, (std::vector<int>{0, 1}));
}

// The text null is readable, so nothing is set aside. It yields default records, and because a
// game record was found, this does not count as a new installation and abTestBools stays an empty
// object.
TEST_F(TandryBoot, StoredNullRecordsAreNewRecordsWithoutNewExperiments) {
    settings.SetString("GameData", "null");
    settings.SetString("PlayerData", "null");
    Launch();
    EXPECT_EQ(Stored("GameData")["abTestBools"], engine::Json::object());
    EXPECT_EQ(lastPlayer->coins, 250);
    EXPECT_FALSE(settings.HasKey("GameData.unreadable"));
}

TEST_F(TandryBoot, AdvertisingIdentifierErrorOrRefusalStillBoots) {
    struct Case {
        const char* key;
        const char* value;
    };
    // An error from the identifier request must end the wait just as an answer does, leaving the
    // identifier empty.
    for (const Case c : {Case{"Platform.AdvertisingIdError", "Tracking is limited"}}) {
        settings.DeleteAll();
        settings.SetString(c.key, c.value);
        FrameworkLaunch launch(settings, clock, config);
        ASSERT_TRUE(launch.RunBoot());
        EXPECT_EQ(launch.root().GetIdfa(), "");
    }

    settings.DeleteAll();
    settings.SetInt("Platform.AdvertisingIdUnsupported", 1);
    FrameworkLaunch refused(settings, clock, config);
    EXPECT_TRUE(refused.root().initialized);  // started at once, without waiting for an answer
    ASSERT_TRUE(refused.RunBoot());
    EXPECT_EQ(refused.root().GetIdfa(), "");

    // Cleared again, since the key that marks the identifier as unsupported would still be set for
    // this launch.
    settings.DeleteAll();
    settings.SetString("Platform.AdvertisingId", "38400000-8cf0-11bd-b23e-10b96e40000d");
    FrameworkLaunch answered(settings, clock, config);
    EXPECT_FALSE(answered.root().initialized);  // waits for the answer
    ASSERT_TRUE(answered.RunBoot());
    EXPECT_EQ(answered.root().GetIdfa(), "38400000-8cf0-11bd-b23e-10b96e40000d");
}

TEST_F(TandryBoot, SecondRootDestroysItselfAndTheFirstSurvivesSceneLoads) {
    FrameworkLaunch launch(settings, clock, config);
    auto& world = launch.world().world();
    // The scene creates a root of its own, as loading the home scene a second time would.
    world.scenes().Register("Home", [this](engine::World& w) {
        TandrySetup setup;
        setup.settings = &settings;
        setup.clock = &clock;
        w.CreateObject("TandryManager").AddComponent<TandryManager>(setup);
    });
    ASSERT_TRUE(launch.RunBoot());
    world.scenes().LoadScene("Home");
    // Frames are stepped before the count, so that the second root has had time to destroy itself.
    launch.world().StepFrames(2);
    EXPECT_TRUE(TandryManager::Instance(launch.world()) == &launch.root());
    int roots = 0;
    // Counts objects by component and not by name, since both were created to carry a
    // TandryManager.
    for (const auto& object : world.objects()) {
        roots += object->GetComponent<TandryManager>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(roots, 1);
}

// Records the order in which the start-up drives the plug-ins.
struct Recorder : IAnalyticsStartup, IScreenRecorder {
    // Points to the test's list without owning it. The recorders share this one list, and that is
    // what makes the order between different plug-ins visible.
    std::vector<std::string>* steps;
    explicit Recorder(std::vector<std::string>* s) : steps(s) {}
    void Initialize() override { steps->push_back("analytics"); }
    void Setup(std::string_view, std::string_view userId) override { steps->push_back("recording " + std::string(userId)); }
};

struct RegistryRecorder : IAdProviderRegistry {
    std::vector<std::string>* steps;
    explicit RegistryRecorder(std::vector<std::string>* s) : steps(s) {}
    void Initialize(engine::GameObject&) override { steps->push_back("networks"); }
};

struct ManagerRecorder : IAdsManager {
    std::string name;
    std::vector<std::string>* steps;
    ManagerRecorder(std::string n, std::vector<std::string>* s) : name(std::move(n)), steps(s) {}
    void Initialize() override { steps->push_back(name + " init"); }
    void InitializeProviders() override { steps->push_back(name + " providers"); }
    // The flag becomes part of the text, so the expected list also fixes which managers search
    // with goal triggers.
    void InitializeSearching(bool goalTriggers) override {
        steps->push_back(name + (goalTriggers ? " searching with triggers" : " searching"));
    }
    void SearchForAds() override { steps->push_back(name + " search"); }
};

struct FakeOpenLevel : IOpenLevelSource {
    // Empty stands for no level being open; a test fills it to open one.
    std::optional<EventData_Level> open;
    std::optional<EventData_Level> OpenLevel() const override { return open; }
};

TEST_F(TandryBoot, StartUpDrivesThePlugInsInItsFixedOrder) {
    std::vector<std::string> steps;
    Recorder recorder(&steps);
    RegistryRecorder registry(&steps);
    ManagerRecorder interstitial("interstitial", &steps), rewarded("rewarded", &steps), banner("banner", &steps);
    // Set so that the recorder's entry, "recording idfa-1", proves that the identifier had arrived
    // before the recording was set up.
    settings.SetString("Platform.AdvertisingId", "idfa-1");

    TandrySetup plugins;
    plugins.analytics = &recorder;
    plugins.screenRecorder = &recorder;
    plugins.adProviderRegistry = &registry;
    plugins.interstitialAdsManager = &interstitial;
    plugins.rewardedAdsManager = &rewarded;
    plugins.bannerAdsManager = &banner;
    // Seed 1 does not draw the one-in-ten that leaves recording out.
    FrameworkLaunch launch(settings, clock, config, 1, plugins);
    // The event goes into the same list, which places the day mark after the managers' Initialize
    // calls and before their providers are started. The subscription has to be held in a variable
    // for the length of the boot.
    auto day = launch.hub().cb_DailyFirstOpen.Subscribe([&](int) { steps.push_back("day"); });
    ASSERT_TRUE(launch.RunBoot());
    // Interstitials get their providers but no search during the start-up, while rewarded ads and
    // banners are searched for straight away.
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "analytics", "recording idfa-1", "networks", "interstitial init", "rewarded init", "banner init",
                         "day", "rewarded providers", "rewarded searching with triggers", "rewarded search",
                         "interstitial providers", "banner providers", "banner searching with triggers", "banner search"}));
}

TEST_F(TandryBoot, LevelDataComesFromThePlayerAndTheOpenLevel) {
    FakeOpenLevel level;
    TandrySetup plugins;
    plugins.openLevel = &level;
    FrameworkLaunch launch(settings, clock, config, 1, plugins);
    // Before the boot there is neither a player nor an open level, so the data is all defaults
    // rather than a failure.
    EXPECT_EQ(TandryManager::GetLevelData(launch.world()), EventData_Level{});
    ASSERT_TRUE(launch.RunBoot());

    PlayerData& player = *TandryManager::playerData(launch.world());
    // The amounts are added up for boosterStartedWith: 1 + 2 + 0 + 1 = 4.
    player.boosterAmount = std::vector<int>{1, 2, 0, 1};
    player.IncrementLevelRetries(6);
    player.IncrementLevelRetries(6);
    // The two retries belong to level 6, and no level is open, so levelRetries keeps its default.
    EXPECT_EQ(TandryManager::GetLevelData(launch.world()), (EventData_Level{.boosterStartedWith = 4, .coins = 250, .lives = 5}));

    // With level 6 open, the level's own figures are passed through, and the player adds the rest:
    // 250 coins, 5 lives, 4 boosters and the 2 retries counted for that level.
    level.open = EventData_Level{.levelID = 6, .totalSecondsPlayed = 31, .stepsTaken = 4, .score = 900,
                                 .goalsProgress = 0.25f, .stars = 1, .initialMoves = 20};
    EXPECT_EQ(TandryManager::GetLevelData(launch.world()),
              (EventData_Level{.levelID = 6, .totalSecondsPlayed = 31, .stepsTaken = 4, .boosterStartedWith = 4,
                               .score = 900, .coins = 250, .goalsProgress = 0.25f, .levelRetries = 2, .stars = 1,
                               .lives = 5, .initialMoves = 20}));
}

TEST_F(TandryBoot, QuittingLogsAndRaisesGameExited) {
    std::vector<std::string> lines;
    engine::log::SetSink([&](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    int exited = 0;
    FrameworkLaunch launch(settings, clock, config);
    auto sub = launch.hub().cb_GameExited.Subscribe([&](const EventData_Level& data) {
        // Data with unexpected contents adds 100 instead of 1, so the check for exactly 1 covers
        // both a single call and an empty record.
        exited += data == EventData_Level{} ? 1 : 100;
    });
    ASSERT_TRUE(launch.RunBoot());
    launch.root().OnApplicationQuit();
    EXPECT_EQ(exited, 1);
    // Must be the last line, so the quit message comes after whatever else the exit logs.
    EXPECT_EQ(lines.back(), "Application has quit");
}

}  // namespace
