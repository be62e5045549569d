/*
 * Translates dispatcher events into BI records and hands them to the BI service. A table pairs
 * each BI event name with a mapper, a small function that copies values from the event's bag into
 * the record's fields. The constructor binds each dispatcher event to its row; when the event
 * fires, the row's mapper fills an empty record and Send adds the player's level if the mapper
 * gave none, then passes it to the service. Initialize configures that service once, with the
 * values common to all records. A new event needs both a table row and a binding under the same
 * name.
 */
#include "analytics/BIAnalyticsProvider.h"

#include <algorithm>
#include <string>
#include <utility>

#include "analytics/BIService.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/Environment.h"
#include "services/TandryManager.h"

namespace Tandry::Analytics::Providers {

using Name = AnalyticsEventParameterName;
using Services::BI::BIEventArgs;
using Services::BI::BIService;

namespace {

// "int" values: read as an integer, written in decimal (a goals progress of 0.8 gives "0").
std::string Int(const AnalyticsEventArgs& args, std::string_view key) { return std::to_string(args.GetInt(key)); }
// Takes the value in the bag's own text form, with no detour through an integer. Names, ids and
// fractional values such as a price need this, since Int would cut off the fraction.
std::string Text(const AnalyticsEventArgs& args, std::string_view key) { return args.GetString(key); }

using Mapper = void (*)(BIEventArgs&, const AnalyticsEventArgs&);

// For events whose name says it all. The record still gets a level from Send.
void Nothing(BIEventArgs&, const AnalyticsEventArgs&) {}

void AppOpenDay(BIEventArgs& e, const AnalyticsEventArgs& a) { e.param1 = Int(a, Name::Day); }

// Serves as a mapper on its own and as the first step of the larger level mappers.
void Level(BIEventArgs& e, const AnalyticsEventArgs& a) { e.level = Int(a, Name::LevelNumber); }

// The numbered params have no fixed meaning: param1 is the lives here but the elapsed time when a
// level ends. A param can be read only together with the event name, so moving a value to another
// slot changes what that event reports.
void LevelStart(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::Lives);
    e.param2 = Int(a, Name::Coins);
    e.param3 = Int(a, Name::BoostersStart);
}

// Shared by every fail and the first-time fail, so a change here alters both records.
void LevelFail(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::ElapsedTime);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::Score);
    e.param4 = Int(a, Name::Goals);
    e.param5 = Int(a, Name::InitialMoves);
}

// Differs from a fail after param2: stars take param3 and the score moves to param4, while goals
// and initial moves are not sent.
void LevelComplete(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::ElapsedTime);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::Stars);
    e.param4 = Int(a, Name::Score);
}

void LevelQuit(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::ElapsedTime);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::BoostersStart);
}

// Has the slots of a completed level up to param3, then goals and lives in place of the score.
void RestartLevel(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::ElapsedTime);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::Stars);
    e.param4 = Int(a, Name::Goals);
    e.param5 = Int(a, Name::Lives);
}

// The retry count is sent only with this event.
void BuyExtraMoves(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Int(a, Name::ElapsedTime);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::InitialMoves);
    e.param4 = Int(a, Name::Goals);
    e.param5 = Int(a, Name::NumberOfRetries);
}

void RewardedButtonClick(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param1 = Text(a, Name::RewardSource);
}

void ClaimedReward(BIEventArgs& e, const AnalyticsEventArgs& a) { e.param1 = Text(a, Name::DailyRewardedDay); }

void CalendarOpened(BIEventArgs& e, const AnalyticsEventArgs& a) { e.param1 = Text(a, Name::CanGetDailyReward); }

// Reads exactly the three keys the dispatcher puts in this bag. The level is taken as text here,
// not through Level.
void InLevelBoosterClick(BIEventArgs& e, const AnalyticsEventArgs& a) {
    e.level = Text(a, Name::LevelNumber);
    e.param1 = Text(a, Name::Booster);
    e.param2 = Text(a, Name::Coins);
}

// Coin records share one layout: param1 the source or target, param2 the balance before the
// change, param3 the amount. Receiving 20 coins with 100 in hand gives 100 in param2 and 20 in
// param3.
void CoinsReceived(BIEventArgs& e, const AnalyticsEventArgs& a) {
    e.param1 = Text(a, Name::CoinSource);
    e.param2 = Text(a, Name::Coins);
    e.param3 = Text(a, Name::CoinsObtained);
}

void CoinsSpent(BIEventArgs& e, const AnalyticsEventArgs& a) {
    e.param1 = Text(a, Name::CoinTarget);
    e.param2 = Text(a, Name::Coins);
    e.param3 = Text(a, Name::CoinsSpent);
}

void CoinStoreOpen(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    // The bag's Param1 key is the place the store was opened from. Bag keys with such names are
    // separate from the record's params, even where the numbers agree.
    e.param1 = Text(a, Name::Param1);
    e.param2 = Int(a, Name::Steps);
    e.param3 = Int(a, Name::Coins);
    e.param4 = Int(a, Name::Goals);
    e.param5 = Int(a, Name::InitialMoves);
}

// Leaves param1 unset, which is the slot IapFailed uses for its error. Param2 and Param3 of the
// bag are the purchase's source and id, and Cpm is its price.
void PurchasableClick(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    e.param2 = Text(a, Name::Param2);
    e.param3 = Text(a, Name::Param3);
    e.param4 = Int(a, Name::Coins);
    e.param5 = Text(a, Name::Cpm);
}

void IapFailed(BIEventArgs& e, const AnalyticsEventArgs& a) {
    PurchasableClick(e, a);
    e.param1 = Text(a, Name::Error);
}

// The key is a template argument so that each use becomes a plain function that fits the table's
// function pointer; a lambda capturing the key would not. It is a reference, so the key must be a
// constant with static storage.
template <std::string_view const& Key>
void LevelCounted(BIEventArgs& e, const AnalyticsEventArgs& a) {
    Level(e, a);
    // The value goes into the numeric counter field instead of a text param. A float holds whole
    // numbers exactly up to 16777216.
    e.counter = static_cast<float>(a.GetInt(Key));
}

void AdOpportunityRewardedLoaded(BIEventArgs& e, const AnalyticsEventArgs& a) {
    // Ad records carry the placement in the size field.
    e.size = Text(a, Name::Placement);
    e.level = Text(a, Name::LevelNumber);
    e.param1 = Text(a, Name::Score);
    e.scenarioId = Text(a, Name::ScenarioId);
    e.scenarioAbTestId = Text(a, Name::ScenarioAbTestId);
}

void AdOpportunity(BIEventArgs& e, const AnalyticsEventArgs& a) {
    AdOpportunityRewardedLoaded(e, a);
    // The prefix makes the flag readable inside a general-purpose param; the rest of the record is
    // the same as for a loaded rewarded ad.
    e.param2 = "adLoaded:" + Text(a, Name::IsAdLoaded);
}

// The common part of the ad records after the opportunity stage: the tag id goes to unit and the
// provider's name to exchange. Callers that add a param do so after this, and none of the params
// are touched here.
void ProviderFields(BIEventArgs& e, const AnalyticsEventArgs& a) {
    e.unit = Text(a, Name::TagId);
    e.exchange = Text(a, Name::Provider);
    e.size = Text(a, Name::Placement);
    e.scenarioId = Text(a, Name::ScenarioId);
    e.scenarioAbTestId = Text(a, Name::ScenarioAbTestId);
    e.level = Text(a, Name::LevelNumber);
}

void AdError(BIEventArgs& e, const AnalyticsEventArgs& a) {
    ProviderFields(e, a);
    e.param1 = Text(a, Name::Error);
}

void AdWithRewardSource(BIEventArgs& e, const AnalyticsEventArgs& a) {
    ProviderFields(e, a);
    e.param1 = Text(a, Name::RewardSource);
}

// Used for the extra record of a paying click, with the revenue of that click as the counter.
void RevenueRpc(BIEventArgs& e, const AnalyticsEventArgs& a) {
    AdWithRewardSource(e, a);
    e.counter = a.GetFloat(Name::Rpc);
}

// Completed purchases arrive here as well as ad revenue. For a purchase at 4.99 the counter is
// 4.99, param2 the purchase source, param3 its id and param4 the coins.
void AdRevenue(BIEventArgs& e, const AnalyticsEventArgs& a) {
    AdWithRewardSource(e, a);
    e.counter = a.GetFloat(Name::Cpm);
    e.param2 = Text(a, Name::Param2);
    e.param3 = Text(a, Name::Param3);
    e.param4 = Text(a, Name::Coins);
}

// The name views a string literal and the mapper is a plain function, so the table can be a
// compile-time constant and a pointer to a row stays valid for the whole run.
struct Row {
    std::string_view biEvent;
    Mapper map;
};

// Names are matched exactly, letter case included, with the names given in BindAnalyticsEvents,
// and they are also what the service receives. Several events may share a mapper.
constexpr Row kRows[] = {
    {"gameLoad", Nothing},
    {"firstOpen", Nothing},
    {"appOpenDay", AppOpenDay},
    {"day1", Nothing}, {"day2", Nothing}, {"day3", Nothing}, {"day4", Nothing}, {"day5", Nothing},
    {"day6", Nothing}, {"day7", Nothing}, {"day8", Nothing}, {"day9", Nothing}, {"day10", Nothing},
    {"levelStart", LevelStart},
    {"uniqueLevelStart", LevelStart},
    {"achievedLevel5", Nothing}, {"achievedLevel10", Nothing}, {"achievedLevel20", Nothing},
    {"achievedLevel50", Nothing}, {"achievedLevel100", Nothing}, {"achievedLevel200", Nothing},
    {"achievedLevel300", Nothing}, {"achievedLevel400", Nothing}, {"achievedLevel500", Nothing},
    {"onLevelStartCoinsBalance", LevelCounted<Name::Coins>},
    {"levelComplete", LevelComplete},
    {"uniqueLevelComplete", LevelComplete},
    {"levelFail", LevelFail},
    {"uniqueLevelFail", LevelFail},
    {"levelQuit", LevelQuit},
    {"onLevelEndStepCount", LevelCounted<Name::Steps>},
    {"onLevelEndScoreCount", LevelCounted<Name::Score>},
    {"onLevelEndStarsCount", LevelCounted<Name::Stars>},
    {"restartLevel", RestartLevel},
    {"nextLevelClick", Nothing},
    {"menuClick", Nothing},
    {"buyExtraMoves", BuyExtraMoves},
    {"buyExtraMovesBooster", Level},
    {"rewardedButtonClick", RewardedButtonClick},
    {"FaceBookShareClicked", Level},
    {"faceBookShareCancel", Level},
    {"faceBookShareSucceeded", Level},
    {"mapPageView", Nothing},
    {"muteSoundClick", Nothing},
    {"muteMusicClick", Nothing},
    {"settingPageClick", Nothing},
    {"lifeMapBtnClick", Nothing},
    {"coinMapBtnClick", Nothing},
    {"gdprClicked", Nothing},
    {"rateUsOpened", Nothing},
    {"rateUsClosed", Nothing},
    {"rateUsClicked_low", Nothing},
    {"rateUsClicked_high", Nothing},
    {"feedbackOpened", Nothing},
    {"feedbackClosed", Nothing},
    {"claimedRewardClick", ClaimedReward},
    {"rewardCalendarOpened", CalendarOpened},
    {"dailyRewardedFeatureUnlocked", Nothing},
    {"inLevelBoosterClick", InLevelBoosterClick},
    {"coinsReceived", CoinsReceived},
    {"coinsSpent", CoinsSpent},
    {"coinStoreOpen", CoinStoreOpen},
    {"purchasableClick", PurchasableClick},
    {"iapFailed", IapFailed},
    {"adOpportunity", AdOpportunity},
    {"adOpportunityRewardedLoaded", AdOpportunityRewardedLoaded},
    {"adSent", ProviderFields},
    {"adLoad", ProviderFields},
    {"adStartError", ProviderFields},
    {"adError", AdError},
    {"adStart", AdWithRewardSource},
    {"adClick", ProviderFields},
    {"revenueRpc", RevenueRpc},
    {"adClosed", AdWithRewardSource},
    {"adRevenue", AdRevenue},
};

// A linear search is enough, because ordinary events look up their row once, when they are bound.
// Null means that the name has no row.
const Row* FindRow(std::string_view biEvent) {
    for (const Row& row : kRows) {
        if (row.biEvent == biEvent) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

// Binding here instead of in Initialize means it happens once for each provider, however often
// Initialize is called.
BIAnalyticsProvider::BIAnalyticsProvider(AnalyticsManager& manager) : BaseAnalyticsProvider(manager) { BindAnalyticsEvents(); }

// Builds a record by name outside the bound handlers. An unknown name gives an empty record
// instead of an error.
BIEventArgs BIAnalyticsProvider::RecordFor(std::string_view biEvent, const AnalyticsEventArgs& args) {
    BIEventArgs e = BIEventArgs::Empty();
    if (const Row* row = FindRow(biEvent)) {
        row->map(e, args);
    }
    return e;
}

void BIAnalyticsProvider::Send(std::string_view biEvent, BIEventArgs e) {
    // An unset level and an empty one both count as missing. Int never writes empty text, so the
    // fallback serves events that map no level and those that read it as text and found none. A
    // level of "0" is kept.
    if (!e.level || e.level->empty()) {
        // Without player data the record goes out with its level as it was. With it, a nextLevel
        // of 0 becomes "1" and 12 stays "12".
        if (const PlayerData* player = TandryManager::playerData(manager().world()).get()) {
            // A player who has won nothing yet is on level 1.
            e.level = std::to_string(std::max(1, player->nextLevel));
        }
    }
    service_.Track(biEvent, std::move(e));
}

void BIAnalyticsProvider::BindAnalyticsEvents() {
    AnalyticsManager& m = manager();
    const auto send = [this](AnalyticsEvent& event, std::string_view biEvent) {
        // The row is found at binding time and kept by the handler, which uses it without a null
        // check. Each name passed to send must therefore have a row in the table.
        const Row* row = FindRow(biEvent);
        Bind(event, [this, row](const AnalyticsEventArgs& args) {
            // Each event starts from a fresh record, so no field can carry over from an earlier
            // one.
            BIEventArgs e = BIEventArgs::Empty();
            row->map(e, args);
            Send(row->biEvent, std::move(e));
        });
    };
    send(m.OnGameLoad, "gameLoad");
    send(m.OnFirstOpen, "firstOpen");
    send(m.OnAppOpenDay, "appOpenDay");
    // This list and the names below are paired by position: index 2 ties OnDay3 to "day3". Both
    // must keep the same order and length, as the loop takes its bound from this one alone.
    AnalyticsEvent* const days[] = {&m.OnDay1, &m.OnDay2, &m.OnDay3, &m.OnDay4, &m.OnDay5,
                                    &m.OnDay6, &m.OnDay7, &m.OnDay8, &m.OnDay9, &m.OnDay10};
    constexpr std::string_view dayNames[] = {"day1", "day2", "day3", "day4", "day5",
                                             "day6", "day7", "day8", "day9", "day10"};
    for (std::size_t i = 0; i < std::size(days); ++i) {
        send(*days[i], dayNames[i]);
    }
    send(m.OnLevelStart, "levelStart");
    // BI names often differ from the dispatcher's event names, so the pairing has to be read here
    // and not inferred from either side.
    send(m.OnLevelStartUnique, "uniqueLevelStart");
    send(m.OnAchievedLevel5, "achievedLevel5");
    send(m.OnAchievedLevel10, "achievedLevel10");
    send(m.OnAchievedLevel20, "achievedLevel20");
    send(m.OnAchievedLevel50, "achievedLevel50");
    send(m.OnAchievedLevel100, "achievedLevel100");
    send(m.OnAchievedLevel200, "achievedLevel200");
    send(m.OnAchievedLevel300, "achievedLevel300");
    send(m.OnAchievedLevel400, "achievedLevel400");
    send(m.OnAchievedLevel500, "achievedLevel500");
    send(m.OnLevelStartCoinsBalance, "onLevelStartCoinsBalance");
    send(m.OnLevelComplete, "levelComplete");
    send(m.OnLevelCompleteUnique, "uniqueLevelComplete");
    send(m.OnLevelFail, "levelFail");
    send(m.OnLevelFailUnique, "uniqueLevelFail");
    send(m.OnLevelQuit, "levelQuit");
    send(m.OnLevelEndStepCount, "onLevelEndStepCount");
    send(m.OnLevelEndScoreCount, "onLevelEndScoreCount");
    send(m.OnLevelEndStarsCount, "onLevelEndStarsCount");
    send(m.OnRestartLevel, "restartLevel");
    send(m.OnNextLevelClick, "nextLevelClick");
    send(m.OnMenuClick, "menuClick");
    send(m.OnBuyExtraMoves, "buyExtraMoves");
    send(m.OnBuyExtraMovesBooster, "buyExtraMovesBooster");
    send(m.OnRewardedButtonClick, "rewardedButtonClick");
    send(m.OnFaceBookShareClicked, "FaceBookShareClicked");
    send(m.OnFaceBookShareCancel, "faceBookShareCancel");
    send(m.OnFaceBookShareSucceeded, "faceBookShareSucceeded");
    send(m.OnMapPageView, "mapPageView");
    send(m.OnMuteSoundClick, "muteSoundClick");
    send(m.OnMuteMusicClick, "muteMusicClick");
    send(m.OnSettingPageClick, "settingPageClick");
    send(m.OnLifeMapBtnClick, "lifeMapBtnClick");
    send(m.OnCoinMapBtnClick, "coinMapBtnClick");
    send(m.OnGDPRClicked, "gdprClicked");
    send(m.OnRateUsOpened, "rateUsOpened");
    send(m.OnRateUsClosed, "rateUsClosed");
    send(m.OnRateUsClicked_low, "rateUsClicked_low");
    send(m.OnRateUsClicked_high, "rateUsClicked_high");
    send(m.OnFeedbackOpened, "feedbackOpened");
    send(m.OnFeedbackClosed, "feedbackClosed");
    send(m.OnClaimedDailyClick, "claimedRewardClick");
    send(m.OnDailyCalendarOpened, "rewardCalendarOpened");
    send(m.OnDailyRewardedFeatureUnlocked, "dailyRewardedFeatureUnlocked");
    send(m.OnInLevelBoosterClick, "inLevelBoosterClick");
    send(m.OnCoinsReceived, "coinsReceived");
    send(m.OnCoinsSpent, "coinsSpent");
    send(m.OnCoinStoreOpen, "coinStoreOpen");
    send(m.OnPurchasableClick, "purchasableClick");
    send(m.OnIAPFailed, "iapFailed");
    send(m.OnAdOpportunity, "adOpportunity");
    send(m.OnAdOpportunityRewardedLoaded, "adOpportunityRewardedLoaded");
    send(m.OnAdSent, "adSent");
    // A received ad is reported to BI as "adLoad".
    send(m.OnAdReceived, "adLoad");
    send(m.OnAdStartError, "adStartError");
    send(m.OnAdError, "adError");
    send(m.OnAdStart, "adStart");
    send(m.OnAdClick, "adClick");
    // A click that earns revenue is a second record of its own.
    Bind(m.OnAdClick, [this](const AnalyticsEventArgs& args) {
        // The test is strict: a click with an Rpc of 0 gives only the adClick record, while one
        // with 0.25 also gives a revenueRpc record with 0.25 as its counter.
        if (args.GetFloat(Name::Rpc) > 0.0f) {
            Send("revenueRpc", RecordFor("revenueRpc", args));
        }
    });
    send(m.OnAdClosed, "adClosed");
    send(m.OnAdRevenue, "adRevenue");
}

void BIAnalyticsProvider::Initialize() {
    // A repeated call must not configure the service a second time.
    if (initialized) {
        return;
    }
    Services::BI::BIConfig config;
    config.url = Environment::BIServerUrl;
    // The constant values are the base that the steps below adjust, so they have to be set first.
    config.globalEventArgs = BIEventArgs::WithConstantArgs(manager().world());
    // The build setting is only a fallback: a vertical already among the constant values wins.
    if (!config.globalEventArgs.vertical || config.globalEventArgs.vertical->empty()) {
        config.globalEventArgs.vertical = Environment::BIVertical;
    }
    const TandryManager* root = TandryManager::Instance(manager().world());
    // A non-empty idfa replaces the finger value. Without a root object or an idfa, whatever the
    // constant values held is kept.
    if (root != nullptr && !root->idfa.empty()) {
        config.globalEventArgs.finger = root->idfa;
    }
    // The path is read once, here, so the dispatcher must be configured before it is initialized;
    // a later Configure has no effect on the running service.
    config.outboxFile = manager().setup().biOutboxFile;
    service_.Initialize(std::move(config));
    // Set last, so if the service's start throws, a later call can try again.
    initialized = true;
}

void BIAnalyticsProvider::OnApplicationQuit() { service_.OnApplicationQuit(); }

}  // namespace Tandry::Analytics::Providers
