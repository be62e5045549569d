#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/EventData.h"
#include "services/RewardSource.h"

namespace engine {
class GameObject;
class World;
}

// The pieces the framework's start-up calls into that live in libraries above the services
// (analytics, ads, the board). Each is a small interface with a default that does nothing;
// the application plugs the real ones in before it creates TandryManager.

namespace Tandry {

// The analytics dispatcher: its providers and hub subscriptions.
class IAnalyticsStartup {
public:
    virtual ~IAnalyticsStartup() = default;
    virtual void Initialize() {}
    // The application is quitting: what is still buffered is stored and, briefly, sent.
    virtual void OnApplicationQuit() {}
};

// The records the game sends to the messages server, built by the analytics library that knows
// the BI record's form and its constant values.
class IMessageRecords {
public:
    virtual ~IMessageRecords() = default;
    // A player's feedback in `world`: the record named `eventName` carrying `text`; none when
    // nothing builds records, and then nothing is sent.
    virtual std::optional<std::string> FeedbackRecord(const engine::World& world, std::string_view eventName,
                                                      std::string_view text) const {
        (void)world;
        (void)eventName;
        (void)text;
        return std::nullopt;
    }
};

// The user-behaviour and screen-recording service.
class IScreenRecorder {
public:
    virtual ~IScreenRecorder() = default;
    // Sets the service up with its project key and names the player by `userId`.
    virtual void Setup(std::string_view projectKey, std::string_view userId) {
        (void)projectKey;
        (void)userId;
    }
    // Recording runs while a scene controller lives (on the devices that record).
    virtual void StartRecording() {}
    virtual void StopRecording() {}
    // A named moment of the session with its properties as a JSON text ("reached_level").
    virtual void TrackCustomEvent(std::string_view eventName, std::string_view properties) {
        (void)eventName;
        (void)properties;
    }
};

// The registry of ad networks, started before the ad managers.
class IAdProviderRegistry {
public:
    virtual ~IAdProviderRegistry() = default;
    // `root` is the framework root's object.
    virtual void Initialize(engine::GameObject& root) { (void)root; }
    // The application paused (true) or came back (false): the networks that ask to hear of it
    // are told.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
};

// One of the three ad managers, as the start-up drives it.
class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    virtual void Initialize() {}
    virtual void InitializeProviders() {}
    virtual void InitializeSearching(bool goalTriggers) { (void)goalTriggers; }
    virtual void SearchForAds() {}
    // The interstitial manager: the next level exit goes on without an ad (a rewarded view
    // just paid for the same moment).
    virtual void SetPauseAds(bool pause) { (void)pause; }
};

// The level being played, when a level scene is open: its number, limit, time, score, moves,
// goal progress and stars, in an EventData_Level. None away from a level.
class IOpenLevelSource {
public:
    virtual ~IOpenLevelSource() = default;
    virtual std::optional<EventData_Level> OpenLevel() const { return std::nullopt; }
};

// Whether a popup may offer a rewarded video for this kind of reward: the ad framework's
// answer. None is offered until the ad managers plug their answer in.
class IRewardedOptionSource {
public:
    virtual ~IRewardedOptionSource() = default;
    virtual bool ShouldShowRewardedOption(const RewardSource& rewardSource) const {
        (void)rewardSource;
        return false;
    }
};

}  // namespace Tandry
