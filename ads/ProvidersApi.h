#pragma once

#include <atomic>

#include "services/FrameworkPlugins.h"

namespace engine {
class GameObject;
}

namespace Tandry::Ads {

// The one-time start of the ad networks that need an early start, before the ad managers
// build their providers: AdMob, then IronSource, then AppLovin. Each network starts at most once
// per run. MoPub is started by its first provider instead.
class ProvidersApi final : public IAdProviderRegistry {
public:
    // The listener's name without a root object.
    static constexpr const char* kAppLovinListener = "Tandry";

    // Starts the networks, the AppLovin event dispatcher going on the framework root's object,
    // which the network then sends its event texts to by that object's name.
    static void Initialize(engine::GameObject* root);

    // As the start-up calls it: with the framework root's object.
    void Initialize(engine::GameObject& root) override { Initialize(&root); }
    // IronSource hears of every pause and resume of the application.
    void OnApplicationPause(bool paused) override;

    static void ResetForTests();

private:
    static void InitializeAdMob();
    static void InitializeIronSource();
    static void InitializeAppLovin(engine::GameObject* root);

    static inline std::atomic<bool> adMobInitialized_{false};
    static inline std::atomic<bool> ironSourceInitialized_{false};
    static inline std::atomic<bool> appLovinInitialized_{false};
};

}  // namespace Tandry::Ads
