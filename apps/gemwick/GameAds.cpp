/*
 * Sets up the ads of the desktop game and keeps alive what they use. Install adds the three
 * managers to the root object, hands each the shared networks, the sound and a function that finds
 * its ad units, then passes the managers and the rewarded policy on through the setup.
 * AnswerOnGameClock needs the world that Install stored and does nothing before it. The managers
 * hold pointers into this object, so it has to outlive them.
 */
#include "apps/gemwick/GameAds.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "ads/BannerAdsManager.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/RewardedAdsManager.h"
#include "ads/networks/SimulatedNetwork.h"
#include "apps/gemwick/AdCards.h"
#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "services/Environment.h"

namespace Gemwick::App {

using Game::Common::PuzzleMatchManager;

void GameAds::GameSound::TempMuteStart() {
    if (world == nullptr) return;
    // The sound manager is looked up at each call and not kept, so a world without one is simply
    // left as it is.
    if (Core::SoundManager* sound = world->Find<Core::SoundManager>()) sound->TempMuteStart();
}

void GameAds::GameSound::TempMuteStop() {
    if (world == nullptr) return;
    if (Core::SoundManager* sound = world->Find<Core::SoundManager>()) sound->TempMuteStop();
}

namespace {

// Delivers the simulated networks' answers that are due, once a frame.
class DueAnswers final : public engine::Component {
protected:
    void Awake() override {
        // The object has to live through scene loads, or the answers would stop being delivered
        // after a change of scene.
        gameObject().DontDestroyOnLoad();
        WantUpdate();
    }
    void Update() override { Tandry::Ads::Networks::SimulatedNetwork::DeliverDue(); }
};

}  // namespace

engine::Screen::Insets SafeAreaInsetsSetting() {
    const std::string& text = Tandry::Environment::SafeAreaInsets;
    if (text.empty()) return {};
    int values[4] = {};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth item takes the whole rest of the text, so "1,2,3,4,5" leaves "4,5", where the
        // number ends at the comma and the setting is refused.
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        const std::string_view item = std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
        const auto [last, error] = std::from_chars(item.data(), item.data() + item.size(), values[i]);
        // A missing comma means fewer than four items. The number must fill its item, so "1,
        // 2,3,4" fails on the space.
        if (end == std::string::npos || item.empty() || error != std::errc{} || last != item.data() + item.size() ||
            values[i] < 0) {
            engine::log::Error("SafeAreaInsets: \"" + text + "\" is not four pixel counts, left,top,right,bottom");
            return {};
        }
        at = end + 1;
    }
    return {values[0], values[1], values[2], values[3]};
}

GameAds::GameAds() = default;

GameAds::~GameAds() {
    // The clock function holds a pointer to the world, so it must not stay behind in the simulated
    // networks.
    if (onGameClock_) Tandry::Ads::Networks::SimulatedNetwork::AnswerOnGameClock(nullptr, 0);
}

void GameAds::AnswerOnGameClock(std::uint64_t seed) {
    if (world_ == nullptr) return;
    engine::World* world = world_;
    // Unscaled seconds become whole milliseconds, rounded to the nearest: 0.0166 s gives 17.
    Tandry::Ads::Networks::SimulatedNetwork::AnswerOnGameClock(
        [world] { return static_cast<std::int64_t>(std::llround(world->time().unscaledTime() * 1000.0)); }, seed);
    onGameClock_ = true;
    world->CreateObject("SimulatedNetworks").AddComponent<DueAnswers>();
}

// Asks the stored game data first at each call, so units that arrive later take over from the
// shipped ones. The pointer refers to data owned by the game data or by this object, and is null
// when neither has units.
const Tandry::Ads::AdUnits* GameAds::CurrentAdUnits() {
    if (Tandry::TandryManager* root = world_ != nullptr ? Tandry::TandryManager::Instance(*world_) : nullptr) {
        const Tandry::GameData* data = root->gameData();
        if (data != nullptr && data->adUnits.has_value()) return &*data->adUnits;
    }
    if (!shippedRead_ && world_ != nullptr) {
        // Marked before the reading, so a missing or broken file is tried once and not at every
        // call.
        shippedRead_ = true;
        const std::string name = "Ads/" + Tandry::Environment::ScenarioTreeDefaultResourceName;
        if (const std::optional<std::string> text = world_->resources().LoadText(name)) {
            try {
                shippedAdUnits_ = Tandry::Ads::AdUnits::FromJSONString(*text);
            } catch (const std::exception& error) {
                engine::log::Error("GameAds: " + name + ": " + error.what());
            }
        }
    }
    return shippedAdUnits_.has_value() ? &*shippedAdUnits_ : nullptr;
}

void GameAds::Install(engine::World& world, engine::GameObject& root, Tandry::TandrySetup& setup, bool window) {
    world_ = &world;
    sound_.world = &world;
    interstitial_ = &root.AddComponent<Tandry::Ads::InterstitialAdsManager>();
    rewarded_ = &root.AddComponent<Tandry::Ads::RewardedAdsManager>();
    banner_ = &root.AddComponent<Tandry::Ads::BannerAdsManager>();
    rewarded_->interstitial = interstitial_;
    for (Tandry::Ads::AbstractAdsManager* manager : {static_cast<Tandry::Ads::AbstractAdsManager*>(interstitial_),
                                                     static_cast<Tandry::Ads::AbstractAdsManager*>(rewarded_),
                                                     static_cast<Tandry::Ads::AbstractAdsManager*>(banner_)}) {
        manager->networks = &networks_;
        manager->sound = &sound_;
        // Every placement searches again once its ad closed, so a run can show a second one.
        manager->eager = true;
        manager->adUnitsSource = [this] { return CurrentAdUnits(); };
        manager->loadTimeoutSeconds = static_cast<float>(Tandry::Environment::AdLoadTimeoutMs) / 1000.0f;
    }
    policy_ = std::make_unique<Tandry::Ads::RewardedOptionPolicy>(
        *interstitial_, *rewarded_, [&world]() -> const Game::Common::GameConfiguration* {
            // Found anew at each question: the policy gets null while the world has no match
            // manager.
            const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
            return manager != nullptr ? &manager->gameConfig : nullptr;
        });
    setup.interstitialAdsManager = interstitial_;
    setup.rewardedAdsManager = rewarded_;
    setup.bannerAdsManager = banner_;
    // The setup gets a plain pointer; policy_ keeps the ownership.
    setup.rewardedOption = policy_.get();
    // The networks start before the managers build their providers.
    setup.adProviderRegistry = &providersApi_;
    if (window) {
        AdCards::Create(world);
    }
}

}  // namespace Gemwick::App
