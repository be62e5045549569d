/*
 * Plays an ad network whose state is held in static members and whose results come back through
 * the class-wide events of IronSourceEvents. A load draws its fill when it is requested and hands
 * the answer to the simulated network, whose later callback updates the ready state before raising
 * an event. Interstitials are counted, a rewarded video is a single flag refilled by a fetch that
 * repeats itself, and the banner is one slot. Generation numbers and the fetching flag let a late
 * answer recognise that it is out of date and drop itself. The mutex guards the capped set, the
 * unit list and the banner size, while the other state is atomic.
 */
#include "ads/networks/IronSourceSdk.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace Tandry::Ads::Networks {

namespace {

std::set<std::string> CappedFromEnvironment() {
    // Cuts the list at each comma and skips empty items, so "a,,b" gives {a, b}. Spaces are kept:
    // "a, b" gives "a" and " b". An unset variable gives an empty set.
    std::set<std::string> capped;
    const char* text = std::getenv("GEMWICK_ADS_IRONSOURCE_CAPPED");
    std::string_view rest = text == nullptr ? std::string_view{} : std::string_view(text);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // For the last item comma is npos, and substr then takes all that is left.
        const std::string_view item = rest.substr(0, comma);
        if (!item.empty()) capped.emplace(item);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return capped;
}

}  // namespace

// The events are grouped by argument type, since one braced list can only hold pointers of a
// single type; those whose type does not fit either loop are cleared singly. A new event has to be
// added here by hand.
void IronSourceEvents::ClearForTests() {
    for (auto* event : {&onInterstitialAdReadyEvent, &onInterstitialAdOpenedEvent, &onInterstitialAdClosedEvent,
                        &onInterstitialAdClickedEvent, &onRewardedVideoAdOpenedEvent, &onRewardedVideoAdClosedEvent,
                        &onBannerAdLoadedEvent, &onBannerAdClickedEvent}) {
        event->Clear();
    }
    for (auto* event : {&onInterstitialAdLoadFailedEvent, &onInterstitialAdShowFailedEvent,
                        &onRewardedVideoAdShowFailedEvent, &onBannerAdLoadFailedEvent}) {
        event->Clear();
    }
    onRewardedVideoAvailabilityChangedEvent.Clear();
    onRewardedVideoAdRewardedEvent.Clear();
    onRewardedVideoAdClickedEvent.Clear();
}

SimulatedNetwork& IronSource::network() {
    static SimulatedNetwork network("IronSource", NetworkBehaviour::OfNetwork("IRONSOURCE"));
    // The capped set is read once, on the first call. That call takes lock_, which is not
    // recursive, so the first call to network() must not come from code already holding it;
    // IsCapped and SetPlacementCapped therefore call network() before they lock.
    static const bool capped = [] {
        std::lock_guard guard(lock_);
        capped_ = CappedFromEnvironment();
        return true;
    }();
    (void)capped;
    return network;
}

void IronSource::Init(const std::string&, const std::vector<std::string>& adUnits) {
    network();
    // The exchange lets one caller through even when two start at once; a later call leaves the
    // first unit list in place.
    if (initialized_.exchange(true)) return;
    {
        std::lock_guard guard(lock_);
        units_ = adUnits;
    }
    // Only the rewarded unit sets off work here; the other formats wait for an explicit load.
    if (std::find(adUnits.begin(), adUnits.end(), "rewardedvideo") != adUnits.end()) {
        FetchRewardedVideo();
    }
}

std::vector<std::string> IronSource::initializedUnits() {
    std::lock_guard guard(lock_);
    return units_;
}

void IronSource::onApplicationPause(bool paused) { paused_.store(paused); }

bool IronSource::TakeOne(std::atomic<int>& count) {
    int held = count.load();
    // A failed exchange reloads held, so the loop retries with the current count. With one ad and
    // two callers, one moves 1 to 0 and returns true, and the other then sees 0 and returns false.
    while (held > 0 && !count.compare_exchange_weak(held, held - 1)) {
    }
    return held > 0;
}

IronSourceError IronSource::LoadError() {
    // A configured error text replaces the default description, but the code stays kNoFillCode
    // either way.
    const std::string error = network().behaviour().error;
    return {kNoFillCode, error.empty() ? kNoFill : error};
}

bool IronSource::IsCapped(const std::string& placement) {
    network();
    std::lock_guard guard(lock_);
    return capped_.contains(placement);
}

void IronSource::SetPlacementCapped(const std::string& placement, bool capped) {
    network();
    std::lock_guard guard(lock_);
    if (capped) {
        capped_.insert(placement);
    } else {
        capped_.erase(placement);
    }
}

void IronSource::loadInterstitial() {
    ++interstitialLoading_;
    SimulatedNetwork& net = network();
    // Fill and error text are both settled now, so a change of behaviour before the answer arrives
    // does not alter this load.
    const bool fills = net.NextLoadFills();
    const unsigned generation = interstitialGeneration_.load();
    net.AnswerLater([fills, generation, error = LoadError()] {
        // Only ResetForTests changes this generation, so ordinary loads do not cancel each other:
        // two that fill leave a count of 2, enough for two shows.
        if (generation != interstitialGeneration_.load()) return;
        --interstitialLoading_;
        if (fills) {
            ++interstitialReady_;
            IronSourceEvents::onInterstitialAdReadyEvent.Raise();
        } else {
            IronSourceEvents::onInterstitialAdLoadFailedEvent.Raise(error);
        }
    });
}

bool IronSource::isInterstitialPlacementCapped(const std::string& placement) { return IsCapped(placement); }

void IronSource::showInterstitial(const std::string& placement) {
    // The ad is taken before the show begins, so each loaded one is shown at most once. The cap is
    // not checked here; callers ask isInterstitialPlacementCapped first.
    if (!TakeOne(interstitialReady_)) {
        network().Deliver([] { IronSourceEvents::onInterstitialAdShowFailedEvent.Raise({kNotReadyCode, kNotReady}); });
        return;
    }
    network().Show({"IronSource", "interstitial", placement},
                   {[] { IronSourceEvents::onInterstitialAdOpenedEvent.Raise(); },
                    [] { IronSourceEvents::onInterstitialAdClickedEvent.Raise(); }, nullptr,
                    [] { IronSourceEvents::onInterstitialAdClosedEvent.Raise(); }});
}

void IronSource::FetchRewardedVideo() {
    // Does nothing while a video is held or a fetch is pending. The order matters: with a video
    // available, the fetching flag is left untouched.
    if (rewardedAvailable_.load() || rewardedFetching_.exchange(true)) return;
    SimulatedNetwork& net = network();
    const bool fills = net.NextLoadFills();
    net.AnswerLater([fills] {
        // The flag is cleared before the retry below, which would otherwise return at once. An
        // answer that finds it already clear was overtaken by SetRewardedVideoAvailable or a reset
        // and is dropped.
        if (!rewardedFetching_.exchange(false)) return;
        if (fills) {
            rewardedAvailable_.store(true);
            IronSourceEvents::onRewardedVideoAvailabilityChangedEvent.Raise(true);
        } else {
            // An empty fetch is tried again after the latency, as the network keeps looking.
            IronSourceEvents::onRewardedVideoAvailabilityChangedEvent.Raise(false);
            FetchRewardedVideo();
        }
    });
}

void IronSource::SetRewardedVideoAvailable(bool available) {
    // With the flag clear, a pending answer returns early instead of overwriting the value set
    // here. No availability event is raised.
    rewardedFetching_.store(false);
    rewardedAvailable_.store(available);
}

bool IronSource::isRewardedVideoPlacementCapped(const std::string& placement) { return IsCapped(placement); }

void IronSource::showRewardedVideo(const std::string& placement) {
    // Availability drops as the show starts, which is what lets the fetch made on close get past
    // its first check.
    if (!rewardedAvailable_.exchange(false)) {
        network().Deliver([] { IronSourceEvents::onRewardedVideoAdShowFailedEvent.Raise({kNotReadyCode, kNotReady}); });
        return;
    }
    network().Show({"IronSource", "rewarded", placement},
                   {[] { IronSourceEvents::onRewardedVideoAdOpenedEvent.Raise(); },
                    [placement] { IronSourceEvents::onRewardedVideoAdClickedEvent.Raise(placement); },
                    [placement] { IronSourceEvents::onRewardedVideoAdRewardedEvent.Raise(placement); },
                    [] {
                        IronSourceEvents::onRewardedVideoAdClosedEvent.Raise();
                        FetchRewardedVideo();
                    }});
}

bool IronSource::isBannerPlacementCapped(const std::string& placement) { return IsCapped(placement); }

void IronSource::loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position, const std::string&) {
    {
        // The size is two ints and needs the lock; the position is a single atomic.
        std::lock_guard guard(lock_);
        bannerSize_ = size;
    }
    bannerPosition_.store(position);
    bannerLoaded_.store(false);
    // A loaded banner shows at once, until it is hidden.
    bannerVisible_.store(true);
    // Each load takes a new number, so of several overlapping loads only the latest is answered.
    const unsigned generation = ++bannerGeneration_;
    SimulatedNetwork& net = network();
    const bool fills = net.NextLoadFills();
    net.AnswerLater([fills, generation, error = LoadError()] {
        if (generation != bannerGeneration_.load()) return;
        if (fills) {
            bannerLoaded_.store(true);
            IronSourceEvents::onBannerAdLoadedEvent.Raise();
        } else {
            IronSourceEvents::onBannerAdLoadFailedEvent.Raise(error);
        }
    });
}

IronSourceBannerSize IronSource::bannerSize() {
    std::lock_guard guard(lock_);
    return bannerSize_;
}

void IronSource::hideBanner() {
    bannerVisible_.store(false);
    // Swapping in 0 hands the show's id to one caller only, so it is withdrawn once. The loaded
    // flag stays set, and displayBanner can bring the banner back.
    network().Withdraw(bannerShow_.exchange(0));
}

void IronSource::displayBanner() {
    if (!bannerLoaded_.load()) return;
    bannerVisible_.store(true);
    // The new show starts first, then its id replaces the old one, and the old show is withdrawn.
    network().Withdraw(bannerShow_.exchange(network().Show(
        {"IronSource", "banner", ""}, {nullptr, [] { IronSourceEvents::onBannerAdClickedEvent.Raise(); }, nullptr, nullptr})));
}

void IronSource::destroyBanner() {
    // Moving the generation on makes the answer of a load still under way drop itself, so it
    // cannot mark the destroyed banner as loaded.
    ++bannerGeneration_;
    bannerLoaded_.store(false);
    hideBanner();
}

void IronSource::ResetForTests() {
    network().Reset();
    network().SetStepped(false);
    network().Configure(NetworkBehaviour::OfNetwork("IRONSOURCE"));
    initialized_.store(false);
    paused_.store(false);
    interstitialReady_.store(0);
    interstitialLoading_.store(0);
    // Generations are moved on, not zeroed: an answer that captured 0 before the reset would match
    // again if the count returned to 0.
    ++interstitialGeneration_;
    rewardedAvailable_.store(false);
    rewardedFetching_.store(false);
    bannerLoaded_.store(false);
    bannerVisible_.store(false);
    bannerShow_.store(0);
    ++bannerGeneration_;
    // Locked only after the network() calls above, since the first of them may take lock_ itself.
    std::lock_guard guard(lock_);
    capped_ = CappedFromEnvironment();
    units_.clear();
    bannerSize_ = {};
}

}  // namespace Tandry::Ads::Networks
