/*
 * Boots the framework for one world and keeps its player and game records stored. Awake claims the
 * world and asks for the advertising identifier; the answer starts InitializeAsync, which loads
 * the records, starts the plug-ins, awaits the proxy and then begins the ad searches. Both records
 * are saved along one path: serialize, check with ReadsBack, queue in unwritten_, write. While the
 * store refuses writes, the queue holds the newest text for each key and a single retry routine
 * empties it. The player record belongs to the world and the game record to this component, so
 * code that needs a root looks it up through Instance.
 */
#include "services/TandryManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "records/GameConfiguration.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "services/Environment.h"
#include "services/FireBaseInitializer.h"
#include "services/GameEvents.h"
#include "services/DefaultAdSteps.h"
#include "services/GameFlowManager.h"
#include "services/Logger.h"
#include "services/MainThreadDispatcher.h"
#include "services/MessagePoster.h"
#include "services/ProxyService.h"
#include "services/QaManager.h"

namespace Tandry {

using Utils::Logger;

namespace {

// The plug-ins that nobody has plugged in yet.
IAnalyticsStartup noAnalytics;
IScreenRecorder noScreenRecorder;
IMessageRecords noMessageRecords;
IAdProviderRegistry noAdProviderRegistry;
IAdsManager noRewardedAds;
IAdsManager noBannerAds;
IOpenLevelSource noOpenLevel;
IRewardedOptionSource noRewardedOption;

template <class T>
T* Or(T* plugged, T& none) {
    return plugged != nullptr ? plugged : &none;
}

// Rejects a setup without settings or clock before the component can use either, then fills the
// null plug-ins so that later calls need no null checks. The interstitial manager and the rewarded
// answer may still be null afterwards; Awake fills those two.
TandrySetup Complete(TandrySetup setup) {
    if (setup.settings == nullptr || setup.clock == nullptr) {
        throw std::invalid_argument("TandryManager needs stored settings and a clock");
    }
    setup.analytics = Or(setup.analytics, noAnalytics);
    setup.screenRecorder = Or(setup.screenRecorder, noScreenRecorder);
    setup.messageRecords = Or(setup.messageRecords, noMessageRecords);
    setup.adProviderRegistry = Or(setup.adProviderRegistry, noAdProviderRegistry);
    setup.rewardedAdsManager = Or(setup.rewardedAdsManager, noRewardedAds);
    setup.bannerAdsManager = Or(setup.bannerAdsManager, noBannerAds);
    setup.openLevel = Or(setup.openLevel, noOpenLevel);
    return setup;
}

}  // namespace

TandryManager::TandryManager(TandrySetup setup)
    : interstitialAdsManager(nullptr), rewardedAdsManager(nullptr), bannerAdsManager(nullptr),
      setup_(Complete(std::move(setup))) {
    // Copied in the body because the three public pointers are declared before setup_ and so are
    // initialized before Complete has run.
    interstitialAdsManager = setup_.interstitialAdsManager;
    rewardedAdsManager = setup_.rewardedAdsManager;
    bannerAdsManager = setup_.bannerAdsManager;
}

TandryManager::~TandryManager() = default;

TandryManager* TandryManager::Instance(const engine::World& world) { return world.Find<TandryManager>(); }

std::unique_ptr<PlayerData>& TandryManager::playerData(engine::World& world) {
    return world.Get<PlayerRecords>().playerData;
}

TempData& TandryManager::tempData(engine::World& world) { return world.Get<PlayerRecords>().tempData; }

void TandryManager::SavePlayerRecord(const engine::World& world) {
    if (TandryManager* root = Instance(world)) root->SavePlayerData();
}

void TandryManager::CountRewardedView(const engine::World& world) {
    if (TandryManager* root = Instance(world)) root->gameData()->IncrementRewardedViews();
}

void TandryManager::Awake() {
    // The claim comes before everything else, so a second copy leaves without asking for the
    // identifier or starting a second boot.
    if (!world().Claim(*this)) {
        world().Destroy(gameObject());
        return;
    }
    // The default step needs the world's GameEvents, so it is made here and not in Complete. The
    // public pointer and the one in setup_ are set together to stay the same.
    if (interstitialAdsManager == nullptr) {
        defaultInterstitial_ = std::make_unique<DefaultInterstitialStep>(world().Get<GameEvents>());
        interstitialAdsManager = setup_.interstitialAdsManager = defaultInterstitial_.get();
    }
    // Must be set before the boot starts, because RunAbTest and the screen-recording sample draw
    // from it.
    random_ = world().random().Split(kRandomStream);
    if (setup_.rewardedOption == nullptr) {
        // Without the ad framework's answer no video is offered.
        setup_.rewardedOption = &noRewardedOption;
    }

    engine::Platform* platform = setup_.platform != nullptr ? setup_.platform : engine::Platform::current();
    // The answer comes a frame later and may find this component gone.
    std::weak_ptr<const void> alive = lifeToken();
    const bool asked = platform != nullptr &&
                       platform->RequestAdvertisingIdentifierAsync(
                           [this, alive](const std::string& advertisingId, bool, const std::string& error) {
                               // The captured `this` may dangle by now, so the token is tested
                               // before any member is touched.
                               if (alive.expired()) {
                                   return;
                               }
                               idfa = error.empty() ? advertisingId : std::string();
                               BeginInitialization();
                           });
    // With no platform, or one that does not take the request, no callback will come; the boot
    // starts at once with idfa still empty.
    if (!asked) {
        BeginInitialization();
    }
    gameObject().DontDestroyOnLoad();
}

void TandryManager::OnDestroy() { world().Unclaim(*this); }

void TandryManager::BeginInitialization() {
    // The flag is set as the routine begins, not when it ends, so a boot that stopped on an error
    // is not started again either.
    if (initialized) {
        return;
    }
    initialization_ = StartRoutine(InitializeAsync());
}

// An exception in either try block is logged and ends the routine, leaving initializationFinished_
// false. A failure in the first block therefore also means no proxy request and no ad searches. A
// failed request does not throw here: it arrives as an answer that is not ok, and the boot goes
// on.
engine::Routine TandryManager::InitializeAsync() {
    initialized = true;
    try {
        Utils::MainThreadDispatcher::InitMainThreadExecuter(world(), false);
        Logger::Log("TandryManager.Initialize :: Loading game data");
        LoadGameData();
        Logger::Log("TandryManager.Initialize :: Starting analytics");
        setup_.analytics->Initialize();
        world().Get<FireBaseInitializer>().Initialize();
        // One player in ten is left out of screen recording.
        if (random_.Range(1, 11) != 10) {
            Logger::Log("TandryManager.Initialize :: Setting up screen recording");
            setup_.screenRecorder->Setup(Environment::SmartlookProjectKey, idfa);
        }
        Logger::Log("TandryManager.Initialize :: Starting ad networks");
        setup_.adProviderRegistry->Initialize(gameObject());
        world().Get<GameFlowManager>();
        Logger::Log("TandryManager.Initialize :: Starting ad managers");
        interstitialAdsManager->Initialize();
        rewardedAdsManager->Initialize();
        bannerAdsManager->Initialize();
        Logger::Log("TandryManager.Initialize :: Marking the day as opened");
        gameData()->MarkDayAsOpened(world().Get<GameEvents>());
        // Saved before the player record is loaded and the proxy awaited, so the opened day does
        // not depend on either of them succeeding.
        SaveGameData();
        Logger::Log("TandryManager.Initialize :: Loading player data");
        LoadPlayerData();
        messagePoster = &gameObject().AddComponent<Utils::Http::MessagePoster>();
    } catch (const std::exception& error) {
        engine::log::Error(std::string("TandryManager.Initialize :: ") + error.what());
        co_return;
    }

    Logger::Log("TandryManager.Initialize :: Requesting server data");
    const TaskResult<Services::Proxy::ServerGameData> answer =
        co_await Services::Proxy::ProxyService().GetDataAsync(idfa);

    try {
        if (answer.ok()) {
            // Set only from a successful answer; after a failed request isTestUser and the QA
            // switch keep the values they had.
            isTestUser = answer.value.isTestUser;
            world().Get<QaManager>().isEnabled = answer.value.isTestUser;
            gameData()->LoadFromData(&answer.value, world().resources());
        } else {
            // Boot goes on with the stored geo record and scenarios.
            Logger::LogFormat("TandryManager.Initialize :: No server data: {0}", answer.error);
        }
        // Stores what the answer changed before any ad search starts, so an exception from an ad
        // manager cannot lose it.
        SaveGameData();
        Logger::Log("TandryManager.Initialize :: Starting ad searches");
        rewardedAdsManager->InitializeProviders();
        rewardedAdsManager->InitializeSearching(true);
        rewardedAdsManager->SearchForAds();
        interstitialAdsManager->InitializeProviders();
        bannerAdsManager->InitializeProviders();
        bannerAdsManager->InitializeSearching(true);
        bannerAdsManager->SearchForAds();
    } catch (const std::exception& error) {
        engine::log::Error(std::string("TandryManager.Initialize :: ") + error.what());
        co_return;
    }
    initializationFinished_ = true;
    Logger::Log("TandryManager.Initialize :: Done");
}

// LoadGameData must set gameData_ before it calls RunAbTest: AddABTest comes back through this
// method, and a pointer that is still null would start the load again without end.
GameData* TandryManager::gameData() {
    if (!gameData_) {
        LoadGameData();
    }
    return gameData_.get();
}

namespace {

// Whether a record's text reads back into the same record, so that storing it cannot cost the
// player the record on the next launch.
template <class Read>
bool ReadsBack(const std::string& text, std::string_view key, Read read) {
    // Compares the second serialization with the first, so a value that parses but comes back
    // different is caught as well as text that does not parse. This relies on ToJson giving the
    // same text for equal records.
    try {
        const auto back = read(text);
        if (back && back->ToJson() == text) {
            return true;
        }
        engine::log::Error("TandryManager :: The " + std::string(key) +
                           " record would not read back the same; the stored one is kept");
    } catch (const std::exception& error) {
        engine::log::Error("TandryManager :: The " + std::string(key) + " record would not read back (" +
                           error.what() + "); the stored one is kept");
    }
    return false;
}

}  // namespace

void TandryManager::SavePlayerData() {
    if (!playerData(world())) {
        engine::log::Error("Player data in null. cannot save");
        return;
    }
    std::string text = playerData(world())->ToJson();
    const bool readsBack =
        ReadsBack(text, kPlayerDataKey, [](const std::string& stored) { return PlayerData::FromJson(stored); });
    StoreRecord(kPlayerDataKey, std::move(text), readsBack);
}

// A rejected text is dropped before it reaches the queue, so an earlier good text still waiting
// under that key is kept and will be written.
void TandryManager::StoreRecord(std::string_view key, std::string text, bool readsBack) {
    if (!readsBack) {
        return;
    }
    // Every accepted text passes through the queue, even when the store works; WriteUnwritten then
    // normally writes it at once. Queuing first means that a refused write has already been kept.
    KeepUnwritten(key, std::move(text));
    // While the store refuses writes, saves only update the kept text: each attempt may wait
    // for the store's busy time-out, so only the retry routine makes them.
    if (IsRunning(retryUnwritten_) || WriteUnwritten()) {
        return;
    }
    // Reached only when the attempt above has just failed and no retry routine is running, so
    // there is at most one at a time.
    retryUnwritten_ = StartRoutine(RetryUnwrittenAsync());
}

void TandryManager::KeepUnwritten(std::string_view key, std::string text) {
    // Replacing the text in place keeps the key's position. With PlayerData and then GameData
    // waiting, a newer PlayerData text still goes first and the queue stays at two entries.
    const auto same = std::find_if(unwritten_.begin(), unwritten_.end(),
                                   [key](const auto& write) { return write.first == key; });
    if (same != unwritten_.end()) {
        same->second = std::move(text);
    } else {
        unwritten_.emplace_back(std::string(key), std::move(text));
    }
}

// Writes from the front and stops at the first refusal. An entry is erased only after SetString
// has returned, so the refused one and those behind it stay in order for the next attempt.
bool TandryManager::WriteUnwritten() {
    while (!unwritten_.empty()) {
        const auto next = unwritten_.begin();
        try {
            settings().SetString(next->first, next->second);
        } catch (const std::exception& error) {
            // Logged once for each outage, not at each attempt; the flag is cleared below when the
            // queue is empty, so a later outage is reported again.
            if (!toldUnwritable_) {
                toldUnwritable_ = true;
                engine::log::Error(std::string("TandryManager :: The progress cannot be saved (") + error.what() +
                                   "); playing on with it in memory and trying again every " +
                                   std::to_string(static_cast<int>(kRetryWriteSeconds)) + " seconds");
            }
            return false;
        }
        unwritten_.erase(next);
    }
    if (toldUnwritable_) {
        toldUnwritable_ = false;
        engine::log::Info("TandryManager :: The progress is saved again");
    }
    return true;
}

engine::Routine TandryManager::RetryUnwrittenAsync() {
    // Waits before trying, since the store has only just refused. If it fails at 0 s and recovers
    // at 14 s, the try at 10 s fails and the one at 20 s empties the queue and ends the routine,
    // after which saves write directly again.
    do {
        co_await engine::WaitRealSeconds{kRetryWriteSeconds};
    } while (!WriteUnwritten());
}

void TandryManager::AdoptPlayerData(std::unique_ptr<PlayerData> data) {
    playerData(world()) = std::move(data);
    if (playerData(world())) {
        // The record belongs to the world and can outlive this component, so the handler captures
        // the world and looks up the root at each save instead of holding `this`.
        playerData(world())->SetSaveHandler([&world = world()] {
            if (TandryManager* root = Instance(world)) {
                root->SavePlayerData();
            }
        });
    }
}

void TandryManager::LoadPlayerData() {
    if (playerData(world())) {
        engine::log::Error("There is already a player data");
        return;
    }
    if (const std::optional<std::string> text = settings().GetString(kPlayerDataKey)) {
        Logger::LogFormat("JSON: {0}", *text);
        try {
            AdoptPlayerData(PlayerData::FromJson(*text));
        } catch (const std::exception& error) {
            // The record stays null after a failed read, so the check at the end of this method
            // has a new one made.
            KeepUnreadable(kPlayerDataKey, *text, error);
        }
        // The provider may be unset or may return null; the record is then used as it was read,
        // without range checks.
        const Gemwick::Game::Common::GameConfiguration* config = setup_.gameConfig ? setup_.gameConfig() : nullptr;
        if (playerData(world()) && config != nullptr) {
            // A hand-edited or damaged record is taken only within the game's own ranges.
            for (const std::string& mend : playerData(world())->MendRanges(*config, clock().LocalNow(), clock().UtcOffsetSeconds())) {
                engine::log::Warning("TandryManager.LoadPlayerData :: mended " + mend);
            }
        }
    }
    if (!playerData(world())) {
        StartRoutine(CreatePlayerDataAtEndOfFrame());
    }
}

engine::Routine TandryManager::CreatePlayerDataAtEndOfFrame() {
    co_await engine::WaitEndOfFrame{};
    // Checked again because a record may have been put in place during the wait; it must not be
    // replaced by an empty one.
    if (playerData(world())) {
        co_return;
    }
    const Gemwick::Game::Common::GameConfiguration* config = setup_.gameConfig ? setup_.gameConfig() : nullptr;
    if (config == nullptr) {
        engine::log::Error("TandryManager.LoadPlayerData :: No game configuration; the new player starts empty");
        AdoptPlayerData(std::make_unique<PlayerData>(Gemwick::Game::Common::GameConfiguration{}));
        co_return;
    }
    AdoptPlayerData(std::make_unique<PlayerData>(*config));
}

// Follows the same path as SavePlayerData, but reading the text back needs the clock as well, so
// the lambda captures `this`.
void TandryManager::SaveGameData() {
    if (!gameData_) {
        return;
    }
    std::string text = gameData_->ToJson();
    const bool readsBack = ReadsBack(text, kGameDataKey, [this](const std::string& stored) {
        return GameData::FromJson(stored, clock());
    });
    StoreRecord(kGameDataKey, std::move(text), readsBack);
}

void TandryManager::LoadGameData() {
    const std::optional<std::string> text = settings().GetString(kGameDataKey);
    // An empty text counts as nothing stored, so it is not kept aside as unreadable.
    if (!text || text->empty()) {
        gameData_ = std::make_unique<GameData>(clock());
        RunAbTest();
        return;
    }
    try {
        gameData_ = GameData::InitializeOrCreate(GameData::FromJson(*text, clock()), clock());
    } catch (const std::exception& error) {
        // Read as if nothing were stored: a new installation with its own experiments.
        KeepUnreadable(kGameDataKey, *text, error);
        gameData_ = std::make_unique<GameData>(clock());
        RunAbTest();
    }
}

void TandryManager::KeepUnreadable(std::string_view key, const std::string& text, const std::exception& error) {
    // Finds a key not yet in the store, so earlier copies are not overwritten:
    // "GameData.unreadable", then "GameData.unreadable.2", then "GameData.unreadable.3".
    std::string aside = std::string(key) + ".unreadable";
    for (int n = 2; settings().HasKey(aside); ++n) {
        aside = std::string(key) + ".unreadable." + std::to_string(n);
    }
    try {
        // The copy is written before the original is deleted; if SetString throws, the original is
        // still under its key. If only DeleteKey throws, the handler queues the same text for the
        // same aside key, which does no harm.
        settings().SetString(aside, text);
        settings().DeleteKey(key);
    } catch (const std::exception& writeError) {
        // Kept aside once the store takes writes again, before any new record replaces it.
        KeepUnwritten(aside, text);
        if (!IsRunning(retryUnwritten_)) {
            retryUnwritten_ = StartRoutine(RetryUnwrittenAsync());
        }
        engine::log::Error("TandryManager :: The stored " + std::string(key) + " does not read (" + error.what() +
                           ") and cannot be kept aside yet (" + writeError.what() + "); starting a new record");
        return;
    }
    engine::log::Error("TandryManager :: The stored " + std::string(key) + " does not read (" + error.what() +
                       "); kept under \"" + aside + "\", starting a new record");
}

void TandryManager::RunAbTest() {
    // One draw decides the group: 0.73 gives true, 0.5 and below give false. Run this once for
    // each record, since AddABTest throws on a name already assigned. The save makes later
    // launches read the same group instead of drawing again.
    const float draw = random_.Value();
    AddABTest(AbTestNames::tapBoosters, draw > 0.5f);
    SaveGameData();
}

void TandryManager::AddABTest(std::string_view name, bool value) {
    // emplace leaves an existing value untouched and reports false, so the first assignment stands
    // even when this throws.
    if (!gameData()->abTestBools.emplace(std::string(name), value).second) {
        throw std::invalid_argument("TandryManager.AddABTest :: the experiment \"" + std::string(name) +
                                    "\" is already assigned");
    }
}

void TandryManager::AddFloatABTest(std::string_view name, float value) {
    // Float experiments have a map of their own, so a name is checked only against other float
    // experiments.
    if (!gameData()->abTestFloats.emplace(std::string(name), value).second) {
        throw std::invalid_argument("TandryManager.AddFloatABTest :: the experiment \"" + std::string(name) +
                                    "\" is already assigned");
    }
}

bool TandryManager::ShouldShowRewardedOption(const engine::World& world, const RewardSource& rewardSource) {
    const TandryManager* root = Instance(world);
    // The rewarded answer can be null until Awake has filled it, unlike the plug-ins that Complete
    // fills.
    return root != nullptr && root->setup_.rewardedOption != nullptr &&
           root->setup_.rewardedOption->ShouldShowRewardedOption(rewardSource);
}

// Fills the data in layers: the open level's state first, then the retries for that level's ID,
// then lives, coins and booster total from the player record, which replace whatever the level
// source gave. Without a root or a player record the matching fields keep their defaults.
EventData_Level TandryManager::GetLevelData(engine::World& world) {
    EventData_Level data;
    PlayerData* player = playerData(world).get();
    if (const TandryManager* root = Instance(world)) {
        if (std::optional<EventData_Level> open = root->setup_.openLevel->OpenLevel()) {
            data = *open;
            if (player) {
                data.levelRetries = player->GetLevelRetries(data.levelID);
            }
        }
    }
    if (player) {
        data.lives = player->lives;
        data.coins = player->coins;
        data.boosterStartedWith = player->GetTotalBoosterAmount();
    }
    // Cleared last, so a count copied from the open level is not passed on.
    data.boosterObtainedFromMerge = 0;
    return data;
}

void TandryManager::OnApplicationQuit() {
    engine::log::Info("Application has quit");
    // Subscribers hear of the exit before analytics does, and receive a default EventData_Level,
    // not the open level's state.
    if (world().Get<GameEvents>().cb_GameExited.HasSubscribers()) {
        world().Get<GameEvents>().cb_GameExited.Raise(EventData_Level{});
    }
    setup_.analytics->OnApplicationQuit();
}

}  // namespace Tandry
