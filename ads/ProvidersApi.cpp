/*
 * Starts AdMob, IronSource and AppLovin, each behind its own atomic flag, and passes application
 * pauses on to IronSource. The flags are static, so they hold across all instances of the class.
 */
#include "ads/ProvidersApi.h"

#include "ads/networks/AdMobSdk.h"
#include "ads/networks/AppLovinSdk.h"
#include "ads/networks/IronSourceSdk.h"
#include "ads/providers/AppLovinAdapters.h"
#include "engine/GameObject.h"
#include "services/Environment.h"
#include "services/Logger.h"

namespace Tandry::Ads {

using Utils::Logger;

void ProvidersApi::Initialize(engine::GameObject* root) {
    InitializeAdMob();
    InitializeIronSource();
    InitializeAppLovin(root);
}

void ProvidersApi::OnApplicationPause(bool paused) { Networks::IronSource::onApplicationPause(paused); }

void ProvidersApi::InitializeAdMob() {
    // exchange() returns the old value: the first caller gets false and goes on, while a later or
    // simultaneous one gets true and leaves. The flag is set before the start runs, so it means
    // begun, not finished.
    if (adMobInitialized_.exchange(true)) return;
    Logger::Log("ProvidersApi.InitializeAdMob");
    Networks::AdMobSdk::Initialize(Environment::AdMobAppId);
}

void ProvidersApi::InitializeIronSource() {
    if (ironSourceInitialized_.exchange(true)) return;
    Logger::Log("ProvidersApi.InitializeIronSource");
    Networks::IronSource::Init(Environment::IronSourceAppId, {"rewardedvideo", "interstitial", "banner"});
}

void ProvidersApi::InitializeAppLovin(engine::GameObject* root) {
    if (appLovinInitialized_.exchange(true)) return;
    Logger::Log("ProvidersApi.InitializeAppLovin");
    // The key is set first, so that it is in place when the SDK starts.
    Networks::AppLovin::SetSdkKey(Environment::AppLovinSdkKey);
    Networks::AppLovin::InitializeSdk();
    // A root that already carries a dispatcher keeps it and gets no second one.
    if (root != nullptr && root->GetComponent<::AppLovinEventDispatcher>() == nullptr) {
        root->AddComponent<::AppLovinEventDispatcher>();
    }
    // The texts go to the object by its name: the root's own, which the dispatcher registered.
    Networks::AppLovin::SetEventReceiverObject(root != nullptr ? root->name() : std::string(kAppLovinListener));
}

// Clears only the flags and shuts no network down; the next Initialize() starts all three again.
void ProvidersApi::ResetForTests() {
    adMobInitialized_.store(false);
    ironSourceInitialized_.store(false);
    appLovinInitialized_.store(false);
}

}  // namespace Tandry::Ads
