/*
 * Turns the dispatcher's level, day and ad events into Facebook SDK calls. The constructor binds
 * one handler per event, and each handler first asks Ready, which lets the event through only once
 * the SDK is up. Level starts and ad revenue also work through milestones, using lists of those
 * already sent that live in the player data, so a milestone found there is not logged again.
 * Revenue is added to aggregatedCpm as the event arrives, while the purchase check and the player
 * value update are queued on the main-thread dispatcher.
 */
#include "analytics/FacebookAnalyticsProvider.h"

#include <algorithm>

#include <fmt/core.h>

#include "analytics/SdkStandIns.h"
#include "engine/Settings.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/Environment.h"
#include "services/MainThreadDispatcher.h"
#include "services/TandryManager.h"

namespace Tandry::Analytics::Providers {

using Name = AnalyticsEventParameterName;
using Utils::MainThreadDispatcher;

namespace {

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

constexpr int kFillMilestones[] = {20, 30, 40, 50};
constexpr int kFirstFillLevel = 20;
constexpr float kMinFillRate = 0.4f;
constexpr float kMinUserValue = 0.2f;
constexpr int kLastUserValueMilestone = 20;
constexpr int kWishlistMilestone = 7;

}  // namespace

FacebookAnalyticsProvider::FacebookAnalyticsProvider(AnalyticsManager& manager) : BaseAnalyticsProvider(manager) { BindAnalyticsEvents(); }

void FacebookAnalyticsProvider::Initialize() {
    BaseAnalyticsProvider::Initialize();
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
    } else {
        // The callback runs on the SDK's own thread, so the world's inbox is fetched here
        // beforehand and carries ActivateApp over to an update.
        FacebookSdk::Init(Environment::FacebookAppId, Environment::FacebookClientToken, "en_US",
                          [inbox = MainThreadDispatcher::InboxOf(manager().world())] {
                              inbox.executeInUpdate([] { FacebookSdk::ActivateApp(); });
                          });
    }
    MainThreadDispatcher::executeInUpdate(manager().world(), [this] {
        if (const TandryManager* root = TandryManager::Instance(manager().world())) {
            aggregatedCpm = root->settings().GetFloat(AGGREGATED_CPM_PARAM_NAME, 0.0f);
        }
    });
}

// Returns false even though it has just called Initialize, because the SDK finishes starting on
// another thread; the caller's event is not kept for later.
bool FacebookAnalyticsProvider::Ready() {
    if (FacebookSdk::IsInitialized()) {
        return true;
    }
    Initialize();
    return false;
}

void FacebookAnalyticsProvider::BindAnalyticsEvents() {
    AnalyticsManager& m = manager();
    Bind(m.OnLevelStart, [this](const AnalyticsEventArgs& args) {
        if (Ready()) {
            LevelStart(args);
        }
    });
    Bind(m.OnAppOpenDay, [this](const AnalyticsEventArgs& args) {
        if (Ready()) {
            AppOpenDay(args);
        }
    });
    Bind(m.OnAdStart, [this](const AnalyticsEventArgs& args) {
        if (Ready()) {
            FacebookSdk::LogAppEvent("fb_mobile_content_view", 1.0f, {{"placement", args.GetString(Name::Placement)}});
        }
    });
    Bind(m.OnAdClick, [this](const AnalyticsEventArgs& args) {
        if (Ready()) {
            FacebookSdk::LogAppEvent("fb_mobile_initiated_checkout", 1.0f,
                                     {{"placement", args.GetString(Name::Placement)}});
        }
    });
    Bind(m.OnAdRevenue, [this](const AnalyticsEventArgs& args) {
        if (Ready()) {
            AdRevenue(args);
        }
    });
}

void FacebookAnalyticsProvider::LevelStart(const AnalyticsEventArgs& args) {
    const int level = args.GetInt(Name::LevelNumber);
    // Nothing remembers these reports, so starting a listed level again logs it again, unlike the
    // fill milestones below.
    if (Contains(Environment::TrackLevelsReach, level)) {
        FacebookSdk::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", std::to_string(level)}});
    }
    PlayerData* player = TandryManager::playerData(manager().world()).get();
    // Written as a negated >= so that a NaN fill rate is turned away too.
    if (player == nullptr || level < kFirstFillLevel || !(player->GetAdsFillRate() >= kMinFillRate)) {
        return;
    }
    // A reference into the player data: the push_back below changes the player's own list, which
    // SavePlayerData then has to store.
    std::vector<int>& sent = player->GetSentFillRateEvents();
    bool added = false;
    for (const int milestone : kFillMilestones) {
        // A milestone counts only once the level is past it. Level 35 with an empty list logs 20
        // and 30; level 20 passes the check above yet logs nothing.
        if (milestone >= level || Contains(sent, milestone)) {
            continue;
        }
        FacebookSdk::LogAppEvent(fmt::format("LevelAndFill{0}", milestone));
        sent.push_back(milestone);
        added = true;
        if (milestone == kFirstFillLevel) {
            FacebookSdk::LogAppEvent("fb_mobile_complete_registration", 1.0f, {{"fb_registration_method", ""}});
        }
    }
    // One save covers all the milestones added in this call, and a level start that added none
    // saves nothing.
    if (TandryManager* root = TandryManager::Instance(manager().world()); added && root) {
        root->SavePlayerData();
    }
}

void FacebookAnalyticsProvider::AppOpenDay(const AnalyticsEventArgs& args) {
    const int day = args.GetInt(Name::Day);
    if (Contains(Environment::FacebookTrackAppOpenDays, day)) {
        FacebookSdk::LogAppEvent("app_open_day", std::nullopt, {{"day", std::to_string(day)}});
    }
}

void FacebookAnalyticsProvider::AdRevenue(const AnalyticsEventArgs& args) {
    const float cpm = args.GetFloat(Name::Cpm);
    aggregatedCpm += cpm;
    // Both steps run later, so cpm is captured by value rather than through args. Revenue events
    // that arrive before the check runs are summed into a single purchase.
    MainThreadDispatcher::executeInUpdate(manager().world(), [this] { CheckPurchase(); });
    MainThreadDispatcher::executeInUpdate(manager().world(), [this, cpm] { UpdateUserValue(cpm); });
}

void FacebookAnalyticsProvider::CheckPurchase() {
    if (!FacebookSdk::IsInitialized()) {
        Initialize();
        return;
    }
    // The whole sum is sent, not just the threshold: 0.0015 and then 0.001 make 0.0025, logged as
    // one purchase before the total returns to 0.
    if (aggregatedCpm >= PURCHASED_EVENTS_DELTA) {
        FacebookSdk::LogPurchase(aggregatedCpm, "USD");
        aggregatedCpm = 0.0f;
    }
    // Stored after a purchase as well as without one; otherwise the next start would restore
    // revenue that was already reported.
    StoreAggregatedCpm();
}

void FacebookAnalyticsProvider::StoreAggregatedCpm() const {
    if (TandryManager* root = TandryManager::Instance(manager().world())) {
        root->settings().SetFloat(AGGREGATED_CPM_PARAM_NAME, aggregatedCpm);
    }
}

void FacebookAnalyticsProvider::UpdateUserValue(float cpm) {
    PlayerData* player = TandryManager::playerData(manager().world()).get();
    if (player == nullptr) {
        return;
    }
    const float value = player->GetUserValue() + cpm;
    if (value >= kMinUserValue) {
        std::vector<int>& sent = player->GetSentUserValueEvents();
        // Milestones are tenths of the player value, from 2 (0.2) to 20 (2.0). A value of 0.75
        // gives 7.5, so 2 to 7 are visited, and one large step catches up on each milestone not
        // yet sent.
        for (int i = 2; i <= kLastUserValueMilestone && static_cast<float>(i) <= value * 10.0f; ++i) {
            if (Contains(sent, i)) {
                continue;
            }
            // Padded to two digits, so milestone 7 becomes PlayerValue07.
            FacebookSdk::LogAppEvent(fmt::format("PlayerValue{0:02}", i), 1.0f);
            sent.push_back(i);
            if (i == kWishlistMilestone) {
                FacebookSdk::LogAppEvent("fb_mobile_add_to_wishlist", value,
                                         {{"fb_content_id", ""}, {"fb_content_type", ""}, {"fb_currency", ""}});
            }
        }
    }
    // Saved below kMinUserValue too, since small amounts could otherwise never add up to the first
    // milestone.
    player->SaveUserValue(value);
}

}  // namespace Tandry::Analytics::Providers
