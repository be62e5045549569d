#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "services/EventData.h"
#include "services/FrameworkPlugins.h"
#include "services/GameData.h"
#include "services/PlayerData.h"
#include "services/TempData.h"

namespace engine {
class Platform;
class Settings;
class World;
}  // namespace engine

namespace Gemwick::Game::Common {
struct GameConfiguration;
}

namespace Tandry::Utils::Http {
class MessagePoster;
}

namespace Tandry {

// What the framework root is given when it is created. The settings and the clock are
// required; every plug-in left null does nothing, except the interstitial manager (the default
// step answers every level exit at once) and the rewarded answer (development can grant videos).
struct TandrySetup {
    engine::Settings* settings = nullptr;
    const Clock* clock = nullptr;
    // The device; null means engine::Platform::current() (and no identifier without one).
    engine::Platform* platform = nullptr;
    // The configuration a new player record is made from: the application root's.
    std::function<const Gemwick::Game::Common::GameConfiguration*()> gameConfig;
    IAnalyticsStartup* analytics = nullptr;
    IScreenRecorder* screenRecorder = nullptr;
    IMessageRecords* messageRecords = nullptr;
    IAdProviderRegistry* adProviderRegistry = nullptr;
    IAdsManager* interstitialAdsManager = nullptr;
    IAdsManager* rewardedAdsManager = nullptr;
    IAdsManager* bannerAdsManager = nullptr;
    IOpenLevelSource* openLevel = nullptr;
    IRewardedOptionSource* rewardedOption = nullptr;
};

// The world's player record and the values kept until the application ends. They belong to
// the world, not to its root: a world that never made a root (a board test, the simulator)
// still has them, and two worlds never share them.
struct PlayerRecords {
    // Null until loaded, or created at the end of the first frame.
    std::unique_ptr<PlayerData> playerData;
    TempData tempData;
};

// The framework's root component. One instance in each world lives on a scene object that
// survives scene loads (`TandryManager::Instance(world)`); a second copy in the same world
// destroys its own object. When created it asks the platform for the
// advertising identifier and, from the answer, runs the start-up in its fixed order: the game
// record, analytics, push messaging, screen recording, ad networks, the level-exit flow, the
// ad managers, day tracking, the player record, then the proxy request, awaited, whose answer
// refreshes geolocation, A/B values and the ad scenario before the ad searches begin.
class TandryManager : public engine::Component {
public:
    // The world's root, or null while none is awake.
    static TandryManager* Instance(const engine::World& world);
    // The world's player record: null until loaded, or created at the end of the first frame.
    static std::unique_ptr<PlayerData>& playerData(engine::World& world);
    static TempData& tempData(engine::World& world);
    // Saves the world's player record through its root; nothing while no root is awake.
    static void SavePlayerRecord(const engine::World& world);
    // Counts a rewarded video watched today in the world's game record; nothing without a root.
    static void CountRewardedView(const engine::World& world);

    // How often writes that the store refused are tried again.
    static constexpr float kRetryWriteSeconds = 10.0f;

    // Settings keys.
    static constexpr std::string_view kPlayerDataKey = "PlayerData";
    static constexpr std::string_view kGameDataKey = "GameData";
    // The start-up's own random stream, split from the world's generator when the root wakes.
    static constexpr std::uint64_t kRandomStream = 0x7a6e'd41e'57a2'7091ULL;

    explicit TandryManager(TandrySetup setup);
    ~TandryManager() override;

    bool initialized = false;
    // The advertising identifier; "" until known and when the platform reports an error.
    std::string idfa;
    bool isTestUser = false;
    IAdsManager* interstitialAdsManager;
    IAdsManager* rewardedAdsManager;
    IAdsManager* bannerAdsManager;
    // Added to the root's object during the start-up.
    Utils::Http::MessagePoster* messagePoster = nullptr;

    // The game record; loaded on first use.
    GameData* gameData();
    // True once the start-up has run to its end (false while it waits, or after an error
    // stopped it).
    bool initializationFinished() const { return initializationFinished_; }
    // True while the start-up routine runs or waits.
    bool initializationRunning() const { return IsRunning(initialization_); }

    // Writes the player record whole under "PlayerData"; with no record only logs an error.
    // A record that would not read back (a value JSON cannot hold) is not written: the stored
    // one stays and the error is logged. A store that refuses the write leaves the record in
    // memory, says so once, and the write is tried again every few seconds and with each save.
    void SavePlayerData();
    // Reads "PlayerData"; with nothing usable stored, a new record is made at the end of the
    // frame. A second call while a record exists only logs an error.
    void LoadPlayerData();
    // Writes the game record under "GameData"; nothing while there is none. Checked and
    // retried as SavePlayerData is.
    void SaveGameData();
    // True while a record waits to be written to a store that refused it.
    bool HasUnwrittenRecords() const { return !unwritten_.empty(); }
    // Reads "GameData"; a new record (with its experiments drawn) when nothing is stored.
    void LoadGameData();
    // Draws the experiments of a new installation and saves.
    void RunAbTest();
    // Adds an experiment value; the name must be new (std::invalid_argument otherwise).
    void AddABTest(std::string_view name, bool value);
    void AddFloatABTest(std::string_view name, float value);

    // The player's lives, coins and booster total, and the open level's state when a level
    // scene is open.
    static EventData_Level GetLevelData(engine::World& world);
    // Whether a popup offers a rewarded video for the reward source; false without a root.
    static bool ShouldShowRewardedOption(const engine::World& world, const RewardSource& rewardSource);
    const std::string& GetIdfa() const { return idfa; }

    // Called by the application when it quits.
    void OnApplicationQuit();

    IScreenRecorder& screenRecorder() const { return *setup_.screenRecorder; }
    const IMessageRecords& messageRecords() const { return *setup_.messageRecords; }
    IAdProviderRegistry& adProviderRegistry() const { return *setup_.adProviderRegistry; }
    engine::Settings& settings() const { return *setup_.settings; }
    const Clock& clock() const { return *setup_.clock; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BeginInitialization();
    engine::Routine InitializeAsync();
    engine::Routine CreatePlayerDataAtEndOfFrame();
    // Keeps a stored text that no longer reads under "<key>.unreadable" (nothing is lost).
    void KeepUnreadable(std::string_view key, const std::string& text, const std::exception& error);
    void AdoptPlayerData(std::unique_ptr<PlayerData> data);
    // Writes `text` under `key` once `readsBack` accepts it; on a refused write it keeps the
    // text for WriteUnwritten.
    void StoreRecord(std::string_view key, std::string text, bool readsBack);
    // Keeps a write for WriteUnwritten: a key already kept gets the new text in its place.
    void KeepUnwritten(std::string_view key, std::string text);
    // Tries the kept writes again, oldest key first; true when none is left.
    bool WriteUnwritten();
    engine::Routine RetryUnwrittenAsync();

    TandrySetup setup_;
    // The level-exit step used while no interstitial manager is plugged in.
    std::unique_ptr<IAdsManager> defaultInterstitial_;
    // The start-up's draws (the experiments of a new installation, the screen-recording
    // sample) come from here, so that the game's draws follow from the seed alone, on a new
    // installation as on any later launch.
    engine::Random random_;
    std::unique_ptr<GameData> gameData_;
    bool initializationFinished_ = false;
    // Texts that the store refused, by key in the order of their first write, and whether the
    // player was told.
    std::vector<std::pair<std::string, std::string>> unwritten_;
    bool toldUnwritable_ = false;
    engine::RoutineHandle retryUnwritten_;
    engine::RoutineHandle initialization_;
};

}  // namespace Tandry
