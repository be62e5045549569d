/*
 * Plays an ad network that keeps a None, Loading or Ready state for each ad unit, in one map per
 * format. Both formats load through the shared Request, which marks the unit Loading, then lets
 * the delayed answer settle the state and raise that format's event. Showing needs a Ready unit
 * and sets it back to None, so each show uses up one load. The mutex guards the maps and the
 * recorded lists, and results reach listeners through the static events of MoPubManager.
 */
#include "ads/networks/MoPubSdk.h"

namespace Tandry::Ads::Networks {

// One loop per argument type, as a braced list holds pointers of one type; the reward event has a
// signature of its own. A new event must be added by hand.
void MoPubManager::ClearForTests() {
    for (auto* event : {&OnInterstitialLoadedEvent, &OnInterstitialDismissedEvent, &OnInterstitialShownEvent,
                        &OnInterstitialClickedEvent, &OnRewardedVideoLoadedEvent, &OnRewardedVideoShownEvent,
                        &OnRewardedVideoClickedEvent, &OnRewardedVideoClosedEvent}) {
        event->Clear();
    }
    for (auto* event : {&OnInterstitialFailedEvent, &OnRewardedVideoFailedEvent, &OnRewardedVideoFailedToPlayEvent}) {
        event->Clear();
    }
    OnRewardedVideoReceivedRewardEvent.Clear();
}

SimulatedNetwork& MoPub::network() {
    static SimulatedNetwork network("MoPub", NetworkBehaviour::OfNetwork("MOPUB"));
    return network;
}

void MoPub::InitializeSdk(const std::string& adUnitId) {
    initialized_.store(true);
    std::lock_guard guard(lock_);
    // Every start is recorded, repeats included.
    initializations_.push_back(adUnitId);
}

std::vector<std::string> MoPub::initializations() {
    std::lock_guard guard(lock_);
    return initializations_;
}

void MoPub::LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    std::lock_guard guard(lock_);
    // Appends without removing duplicates: {a} and then {a, b} leaves a, a, b.
    interstitialPlugins_.insert(interstitialPlugins_.end(), adUnitIds.begin(), adUnitIds.end());
}

void MoPub::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    std::lock_guard guard(lock_);
    rewardedPlugins_.insert(rewardedPlugins_.end(), adUnitIds.begin(), adUnitIds.end());
}

std::vector<std::string> MoPub::interstitialPlugins() {
    std::lock_guard guard(lock_);
    return interstitialPlugins_;
}

std::vector<std::string> MoPub::rewardedPlugins() {
    std::lock_guard guard(lock_);
    return rewardedPlugins_;
}

std::string MoPub::FailureText() {
    // Request calls this when the load is made, so the text is fixed before the answer comes.
    const std::string error = network().behaviour().error;
    return error.empty() ? kNoFill : error;
}

void MoPub::Request(std::map<std::string, Unit>& units, const std::string& adUnitId, NetworkEvent<std::string>& loaded,
                    NetworkEvent<std::string, std::string>& failed) {
    {
        std::lock_guard guard(lock_);
        Unit& unit = units[adUnitId];
        // A second request during a load is dropped without an event, and the first answer serves
        // both. A Ready unit goes back to Loading, so it cannot be shown until the new answer, and
        // a failure leaves it None.
        if (unit == Unit::Loading) return;
        unit = Unit::Loading;
    }
    SimulatedNetwork& net = network();
    const bool fills = net.NextLoadFills();
    // The map and events are captured by reference, which holds because they are static members;
    // the ad unit id is copied, as the caller's string may be gone by then.
    net.AnswerLater([&units, &loaded, &failed, adUnitId, fills, error = FailureText()] {
        {
            std::lock_guard guard(lock_);
            Unit& unit = units[adUnitId];
            // A reset empties the map, so the lookup creates a None entry and the outdated answer
            // ends here.
            if (unit != Unit::Loading) return;
            unit = fills ? Unit::Ready : Unit::None;
        }
        // Raised after the lock is released, so a listener called from here can use methods such
        // as HasRewardedVideo, which take the same non-recursive mutex.
        if (fills) {
            loaded.Raise(adUnitId);
        } else {
            failed.Raise(adUnitId, error);
        }
    });
}

void MoPub::RequestInterstitialAd(const std::string& adUnitId, const std::string&) {
    Request(interstitials_, adUnitId, MoPubManager::OnInterstitialLoadedEvent, MoPubManager::OnInterstitialFailedEvent);
}

void MoPub::ShowInterstitialAd(const std::string& adUnitId) {
    {
        std::lock_guard guard(lock_);
        Unit& unit = interstitials_[adUnitId];
        // An interstitial that is not ready is ignored without an event, unlike a rewarded video,
        // which reports a failure to play.
        if (unit != Unit::Ready) return;
        unit = Unit::None;
    }
    network().Show({"MoPub", "interstitial", adUnitId},
                   {[adUnitId] { MoPubManager::OnInterstitialShownEvent.Raise(adUnitId); },
                    [adUnitId] { MoPubManager::OnInterstitialClickedEvent.Raise(adUnitId); }, nullptr,
                    [adUnitId] { MoPubManager::OnInterstitialDismissedEvent.Raise(adUnitId); }});
}

void MoPub::RequestRewardedVideo(const std::string& adUnitId, const std::vector<MoPubMediationSetting>&, const std::string&,
                                 double, double, const std::string&) {
    Request(rewarded_, adUnitId, MoPubManager::OnRewardedVideoLoadedEvent, MoPubManager::OnRewardedVideoFailedEvent);
}

bool MoPub::HasRewardedVideo(const std::string& adUnitId) {
    std::lock_guard guard(lock_);
    // Uses find so that asking about an unknown unit adds no entry.
    const auto found = rewarded_.find(adUnitId);
    return found != rewarded_.end() && found->second == Unit::Ready;
}

void MoPub::ShowRewardedVideo(const std::string& adUnitId, const std::string&) {
    {
        std::lock_guard guard(lock_);
        Unit& unit = rewarded_[adUnitId];
        if (unit != Unit::Ready) {
            network().Deliver([adUnitId] { MoPubManager::OnRewardedVideoFailedToPlayEvent.Raise(adUnitId, kNotReady); });
            return;
        }
        // Used up before the show starts, so a second call fails until another request fills.
        unit = Unit::None;
    }
    // The reward is fixed at 1.0 "coins", whatever the ad unit.
    network().Show({"MoPub", "rewarded", adUnitId},
                   {[adUnitId] { MoPubManager::OnRewardedVideoShownEvent.Raise(adUnitId); },
                    [adUnitId] { MoPubManager::OnRewardedVideoClickedEvent.Raise(adUnitId); },
                    [adUnitId] { MoPubManager::OnRewardedVideoReceivedRewardEvent.Raise(adUnitId, "coins", 1.0f); },
                    [adUnitId] { MoPubManager::OnRewardedVideoClosedEvent.Raise(adUnitId); }});
}

void MoPub::ResetForTests() {
    network().Reset();
    network().SetStepped(false);
    network().Configure(NetworkBehaviour::OfNetwork("MOPUB"));
    initialized_.store(false);
    std::lock_guard guard(lock_);
    initializations_.clear();
    interstitialPlugins_.clear();
    rewardedPlugins_.clear();
    // Clearing the states also cancels the loads under way, whose answers no longer find their
    // unit Loading. Listeners stay attached until MoPubManager::ClearForTests.
    interstitials_.clear();
    rewarded_.clear();
}

}  // namespace Tandry::Ads::Networks
