/*
 * Decides, one popup offer at a time, whether a rewarded video may be offered. For a source that
 * weighs interstitials, and only while one has a positive cpm, the cooldown, the provider list and
 * the price ratio can each refuse. What remains must pass the daily cap and is then raised on the
 * event hub; the answer is whether a video is loaded, and a miss asks for a search. The order
 * matters: an offer refused early raises no event and starts no search.
 */
#include "ads/RewardedOptionPolicy.h"

#include <algorithm>

#include "ads/InterstitialAdsManager.h"
#include "ads/RewardedAdsManager.h"
#include "engine/World.h"
#include "records/GameConfiguration.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Tandry::Ads {

using Utils::Logger;

// Both managers are held by reference and must outlive the policy. `gameConfig` is called again
// for each offer that reaches the cap, so a changed cap counts at once.
RewardedOptionPolicy::RewardedOptionPolicy(InterstitialAdsManager& interstitial, RewardedAdsManager& rewarded,
                                           std::function<const Gemwick::Game::Common::GameConfiguration*()> gameConfig)
    : interstitial_(interstitial), rewarded_(rewarded), gameConfig_(std::move(gameConfig)) {}

float RewardedOptionPolicy::GetInterstitialCpm() const { return interstitial_.CurrentCpmValue(); }

bool RewardedOptionPolicy::CanRewardedProviderOverrideInterstitial() const {
    const std::optional<std::string> name = rewarded_.GetLoadedProviderName();
    Logger::LogFormat("TandryManager.CanRewardedProviderOverrideInterstitial:: rewarded provider is {0}",
                      name.value_or("null"));
    // No provider name means no, so with an interstitial queued such an offer ends before the cap,
    // the events and the search.
    if (!name.has_value()) {
        return false;
    }
    const auto& overriding = Environment::RewardedProviderOverridingInterstitials;
    return std::find(overriding.begin(), overriding.end(), *name) != overriding.end();
}

bool RewardedOptionPolicy::ShouldShowRewardedOption(const RewardSource& rewardSource) const {
    Logger::LogFormat("TandryManager.ShouldShowRewardedOption:: consider interstitial {0}",
                      rewardSource.shouldConsiderInterstitial);
    if (rewardSource.shouldConsiderInterstitial) {
        const float interstitialCpm = GetInterstitialCpm();
        Logger::LogFormat("TandryManager.ShouldShowRewardedOption:: interstital cpm {0}", interstitialCpm);
        if (interstitialCpm > 0) {
            // Reading the cooldown also counts it down, so it is read once per offer and only when
            // an interstitial competes; a second read, even for a log line, would shorten the
            // wait.
            if (rewarded_.GetCooldown() > 0) {
                Logger::Log("TandryManager.ShouldShowRewardedOption:: Cooldown is active, not showing rewarded");
                return false;
            }
            if (!CanRewardedProviderOverrideInterstitial()) {
                Logger::Log(
                    "TandryManager.ShouldShowRewardedOption:: Rewarde provider cannot override interstitial. Not "
                    "showing rewarded option.");
                return false;
            }
            const float rewardedCpm = rewarded_.CurrentCpmValue();
            // Divided in single precision, compared in double.
            const float diff = interstitialCpm / rewardedCpm;
            Logger::LogFormat("TandryManager.ShouldShowRewardedOption:: interstital cpm {0}, rewarded cpm {1}, diff {2}",
                              interstitialCpm, rewardedCpm, diff);
            const PlayerData* player = TandryManager::playerData(rewarded_.world()).get();
            const int nextLevel = player != nullptr ? player->nextLevel : 0;
            // A cpm of 9 against 10 gives 0.9 and refuses from next level 7 on; 8 against 10 gives
            // 0.8 and goes on to the cap. Without a player record the level is 0 and this check
            // refuses nothing.
            if (static_cast<double>(diff) >= 0.85 && nextLevel > 6) {
                Logger::Log(
                    "TandryManager.ShouldShowRewardedOption:: Interstitial ad cpm is close to rewarded cpm, not showing "
                    "rewarded option.");
                return false;
            }
        }
    }
    const Gemwick::Game::Common::GameConfiguration* config = gameConfig_ ? gameConfig_() : nullptr;
    // Without a configuration the cap is 0, so a count of 0 or more leaves no view. With a cap of
    // 5, a count of 4 leaves one and a count of 5 refuses.
    const int cap = config != nullptr ? config->rewardedVideoCap : 0;
    TandryManager* root = TandryManager::Instance(rewarded_.world());
    const GameData* data = root != nullptr ? root->gameData() : nullptr;
    const int viewsToday = dailyRewardedViews ? dailyRewardedViews() : (data != nullptr ? data->dailyRewardedViews : 0);
    const int viewsLeft = cap - viewsToday;
    // Read once, so the events and the returned answer agree even if a listener changes the queue.
    const bool loaded = rewarded_.IsRewardedAdLoaded();
    Logger::LogFormat("TandryManager.ShouldShowRewardedOption:: rewardedViewsLeft:{0}, IsRewardedAdLoaded:{1}", viewsLeft,
                      loaded);
    if (viewsLeft < 1) {
        return false;
    }
    Analytics::AnalyticsEventArgs args;
    args.Set("placement", AdPlacement::rewarded);
    args.Set("score", rewardSource.name);
    args.Set("isAdLoaded", loaded);
    if (const ScenariosTree* tree = rewarded_.GetScenariosTree()) {
        args.Set("scenarioId", tree->scenarioId);
        args.Set("scenarioAbTestId", tree->abTestId);
    } else {
        args.Set("scenarioId", std::monostate{});
        args.Set("scenarioAbTestId", std::monostate{});
    }
    GameEvents& hub = rewarded_.world().Get<GameEvents>();
    hub.cb_AdOpportunity.Raise(args);
    if (loaded) {
        hub.cb_AdOpportunityRewardedLoaded.Raise(args);
    } else {
        // An offer that could not be made looks for a video for the next one.
        rewarded_.SearchIfIdle();
    }
    return loaded;
}

}  // namespace Tandry::Ads
