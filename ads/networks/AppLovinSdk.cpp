/*
 * Plays the part of the AppLovin SDK, which reports through text messages to one named receiver
 * instead of through events on ad objects. Each zone id moves from None to Loading to Ready, and
 * back to None when a load fails or the ad is shown; interstitial and rewarded zones sit in
 * separate maps, so one id can be used in both. `lock_` guards the maps, the key and the
 * receivers, and is released before calls to the network or a receiver.
 */
#include "ads/networks/AppLovinSdk.h"

#include <utility>

namespace Tandry::Ads::Networks {

SimulatedNetwork& AppLovin::network() {
    static SimulatedNetwork network("AppLovin", NetworkBehaviour::OfNetwork("APPLOVIN"));
    return network;
}

void AppLovin::SetSdkKey(const std::string& key) {
    std::lock_guard guard(lock_);
    sdkKey_ = key;
}

bool AppLovin::hasSdkKey() {
    std::lock_guard guard(lock_);
    return !sdkKey_.empty();
}

void AppLovin::InitializeSdk() { initialized_.store(true); }

// Stores just the name; the receiver is looked up at delivery, so it may be registered before or
// after this call.
void AppLovin::SetEventReceiverObject(const std::string& objectName) {
    std::lock_guard guard(lock_);
    listener_ = objectName;
}

std::string AppLovin::listener() {
    std::lock_guard guard(lock_);
    return listener_;
}

void AppLovin::RegisterReceiver(const std::string& objectName, Receiver receiver) {
    std::lock_guard guard(lock_);
    // An empty receiver removes the registration, and a second one under the same name replaces
    // the first.
    if (receiver) {
        receivers_[objectName] = std::move(receiver);
    } else {
        receivers_.erase(objectName);
    }
}

void AppLovin::SendEvent(std::string text) {
    network().Deliver([text = std::move(text)] {
        Receiver receiver;
        {
            std::lock_guard guard(lock_);
            const auto found = receivers_.find(listener_);
            // Copied so that it runs outside the lock: a receiver may then call back into this
            // class, for instance to preload again, or unregister itself.
            if (found != receivers_.end()) receiver = found->second;
        }
        // With no scene object of the listener's name the text is lost, as the engine drops a
        // message to an object that does not exist.
        if (receiver) receiver(text);
    });
}

void AppLovin::Load(std::map<std::string, Zone>& zones, const std::string& zoneId, const char* loaded, const char* failed) {
    {
        std::lock_guard guard(lock_);
        Zone& zone = zones[zoneId];
        // A zone already Loading or Ready is left alone and no message is sent, so callers should
        // ask whether a zone is ready rather than wait for a second loaded text.
        if (zone != Zone::None) return;
        zone = Zone::Loading;
    }
    SimulatedNetwork& net = network();
    const bool fills = net.NextLoadFills();
    // `zones` is one of the class's own maps, taken by reference so that the answer updates the
    // map the readiness checks read.
    net.AnswerLater([&zones, zoneId, fills, loaded, failed] {
        {
            std::lock_guard guard(lock_);
            Zone& zone = zones[zoneId];
            // The answer counts only while the zone is still Loading. The new state is stored
            // before the message goes out, so a receiver finds a filled zone Ready and can retry a
            // failed one.
            if (zone != Zone::Loading) return;
            zone = fills ? Zone::Ready : Zone::None;
        }
        SendEvent(fills ? loaded : failed);
    });
}

void AppLovin::PreloadInterstitial(const std::string& zoneId) { Load(interstitials_, zoneId, "LOADEDINTER", "LOADINTERFAILED"); }

bool AppLovin::HasPreloadedInterstitial(const std::string& zoneId) {
    std::lock_guard guard(lock_);
    // Uses find, since indexing would add an entry for each zone merely asked about.
    const auto found = interstitials_.find(zoneId);
    return found != interstitials_.end() && found->second == Zone::Ready;
}

void AppLovin::ShowInterstitialForZoneId(const std::string& zoneId) {
    {
        std::lock_guard guard(lock_);
        Zone& zone = interstitials_[zoneId];
        if (zone != Zone::Ready) return;
        // Given up under the lock, so two calls cannot show the same ad, and the zone can be
        // preloaded again while this one is still on screen.
        zone = Zone::None;
    }
    network().Show({"AppLovin", "interstitial", zoneId},
                   {[] { SendEvent("DISPLAYEDINTER"); }, [] { SendEvent("CLICKED"); }, nullptr, [] { SendEvent("HIDDENINTER"); }});
}

void AppLovin::LoadRewardedInterstitial(const std::string& zoneId) {
    Load(rewarded_, zoneId, "LOADEDREWARDED", "LOADREWARDEDFAILED");
}

bool AppLovin::IsIncentInterstitialReady(const std::string& zoneId) {
    std::lock_guard guard(lock_);
    const auto found = rewarded_.find(zoneId);
    return found != rewarded_.end() && found->second == Zone::Ready;
}

void AppLovin::ShowRewardedInterstitial(const std::string& zoneId) {
    {
        std::lock_guard guard(lock_);
        Zone& zone = rewarded_[zoneId];
        if (zone != Zone::Ready) return;
        zone = Zone::None;
    }
    // Watched to the end, the reward is approved before the video hides; a close before the end
    // says so first.
    auto approved = std::make_shared<std::atomic<bool>>(false);
    // A full view sends DISPLAYEDREWARDED, REWARDAPPROVED, HIDDENREWARDED; an early close sends
    // USERCLOSEDEARLY in place of the approval. The flag is shared because both callbacks outlive
    // this call.
    network().Show({"AppLovin", "rewarded", zoneId},
                   {[] { SendEvent("DISPLAYEDREWARDED"); }, [] { SendEvent("CLICKED"); },
                    [approved] {
                        approved->store(true);
                        SendEvent("REWARDAPPROVED");
                    },
                    [approved] {
                        if (!approved->load()) SendEvent("USERCLOSEDEARLY");
                        SendEvent("HIDDENREWARDED");
                    }});
}

void AppLovin::ResetForTests() {
    network().Reset();
    network().SetStepped(false);
    network().Configure(NetworkBehaviour::OfNetwork("APPLOVIN"));
    initialized_.store(false);
    std::lock_guard guard(lock_);
    sdkKey_.clear();
    listener_.clear();
    receivers_.clear();
    interstitials_.clear();
    rewarded_.clear();
}

}  // namespace Tandry::Ads::Networks
