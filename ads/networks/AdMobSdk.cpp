/*
 * Plays the part of the AdMob SDK on top of one SimulatedNetwork, which answers loads later and
 * drives shows through callbacks for opening, click, reward and close. A load sets a loaded flag
 * and raises an event; for interstitials and the rewarded video, Show takes that flag, so each
 * load pays for one show. Interstitials and banners are reached from callbacks through weak
 * pointers, because their owners may drop them first, while the rewarded video is a static object
 * and is captured directly.
 */
#include "ads/networks/AdMobSdk.h"

namespace Tandry::Ads::Networks {

namespace {

std::string FailureText(const SimulatedNetwork& network) {
    const std::string error = network.behaviour().error;
    return error.empty() ? AdMobSdk::kNoFill : error;
}

NetworkBehaviour DefaultBehaviour() { return NetworkBehaviour::OfNetwork("ADMOB"); }

// Answers a load of a network object (an interstitial or a banner view) after the latency,
// unless the object is gone or destroyed by then.
template <class Object>
void AnswerLoad(std::weak_ptr<Object> weak) {
    SimulatedNetwork& network = AdMobSdk::network();
    // The outcome and the error text are fixed when the load is requested, so reconfiguring the
    // network does not alter an answer already on its way.
    const bool fills = network.NextLoadFills();
    network.AnswerLater([weak = std::move(weak), fills, error = FailureText(network)] {
        const auto self = weak.lock();
        if (!self || self->destroyed()) return;
        if (fills) {
            // Marked before the event, so a listener that asks IsLoaded or calls Show at once
            // finds the ad ready.
            self->MarkLoaded();
            self->OnAdLoaded.Raise();
        } else {
            self->OnAdFailedToLoad.Raise(error);
        }
    });
}

}  // namespace

void AdMobSdk::Initialize(const std::string&) {
    initialized_.store(true);
}

SimulatedNetwork& AdMobSdk::network() {
    static SimulatedNetwork network("AdMob", DefaultBehaviour());
    return network;
}

void AdMobSdk::ResetForTests() {
    initialized_.store(false);
    network().Reset();
    network().SetStepped(false);
    network().Configure(DefaultBehaviour());
    // The rewarded video outlives each test, so its flags and listeners have to be cleared here;
    // interstitials and banners belong to their creators and are not touched.
    AdMobRewardedVideo::Instance().ResetForTests();
}

// The object must be owned by a shared_ptr: LoadAd and Show use weak_from_this, which would
// otherwise be empty, and the events would be lost.
std::shared_ptr<AdMobInterstitial> AdMobInterstitial::Create(std::string adUnitId) {
    return std::shared_ptr<AdMobInterstitial>(new AdMobInterstitial(std::move(adUnitId)));
}

void AdMobInterstitial::LoadAd(const AdMobRequest&) { AnswerLoad(weak_from_this()); }

void AdMobInterstitial::Show() {
    // The exchange lets one caller through per load; a second Show does nothing until another load
    // fills.
    if (!loaded_.exchange(false) || destroyed_.load()) return;
    const auto weak = weak_from_this();
    const auto raise = [weak](NetworkEvent<> AdMobInterstitial::*event) {
        return [weak, event] {
            if (const auto self = weak.lock()) (self.get()->*event).Raise();
        };
    };
    AdMobSdk::network().Show({"AdMob", "interstitial", adUnitId_},
                             {raise(&AdMobInterstitial::OnAdOpening), raise(&AdMobInterstitial::OnAdLeavingApplication),
                              nullptr, raise(&AdMobInterstitial::OnAdClosed)});
}

// The destroyed flag also silences a load still waiting, since AnswerLoad checks it before raising
// anything.
void AdMobInterstitial::Destroy() {
    destroyed_.store(true);
    loaded_.store(false);
}

AdMobRewardedVideo& AdMobRewardedVideo::Instance() {
    static AdMobRewardedVideo video;
    return video;
}

void AdMobRewardedVideo::LoadAd(const AdMobRequest&, const std::string& adUnitId) {
    SimulatedNetwork& network = AdMobSdk::network();
    if (loaded_.load()) {
        // The video already held is reported loaded again.
        network.AnswerLater([this] {
            // Checked again at answer time, because a Show in between may have used the video up;
            // then nothing is raised.
            if (loaded_.load()) OnAdLoaded.Raise();
        });
        return;
    }
    // Loads made while one is outstanding are merged: two calls before the answer give one event,
    // and the second ad unit is ignored.
    if (loading_.exchange(true)) return;
    {
        std::lock_guard guard(lock_);
        adUnitId_ = adUnitId;
    }
    const bool fills = network.NextLoadFills();
    network.AnswerLater([this, fills, error = FailureText(network)] {
        // A reset clears the flag, so an earlier answer is dropped here. Clearing it before the
        // events lets a failure listener start the next load directly.
        if (!loading_.exchange(false)) return;
        if (fills) {
            loaded_.store(true);
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise(error);
        }
    });
}

void AdMobRewardedVideo::Show() {
    if (!loaded_.exchange(false)) return;
    // Copied under the lock, so the lock is not held while the network is called.
    std::string adUnitId;
    {
        std::lock_guard guard(lock_);
        adUnitId = adUnitId_;
    }
    AdMobSdk::network().Show({"AdMob", "rewarded", adUnitId},
                             {[this] {
                                  OnAdOpening.Raise();
                                  OnAdStarted.Raise();
                              },
                              [this] { OnAdLeavingApplication.Raise(); }, [this] { OnAdRewarded.Raise(); },
                              [this] { OnAdClosed.Raise(); }});
}

void AdMobRewardedVideo::ResetForTests() {
    loading_.store(false);
    loaded_.store(false);
    for (auto* event : {&OnAdLoaded, &OnAdOpening, &OnAdStarted, &OnAdRewarded, &OnAdClosed, &OnAdLeavingApplication}) {
        event->Clear();
    }
    // Cleared apart from the loop because its event carries a string and so has another type.
    OnAdFailedToLoad.Clear();
}

std::shared_ptr<AdMobBannerView> AdMobBannerView::Create(std::string adUnitId, AdMobAdSize size, AdMobAdPosition position) {
    return std::shared_ptr<AdMobBannerView>(new AdMobBannerView(std::move(adUnitId), size, position));
}

void AdMobBannerView::LoadAd(const AdMobRequest&) {
    // A new view shows as soon as it loads, until it is hidden.
    visible_.store(true);
    AnswerLoad(weak_from_this());
}

void AdMobBannerView::Hide() {
    visible_.store(false);
    // Swapping in 0, the value for nothing shown, hands each show id to a single Withdraw.
    AdMobSdk::network().Withdraw(shown_.exchange(0));
}

void AdMobBannerView::Show() {
    if (destroyed_.load()) return;
    visible_.store(true);
    const auto weak = weak_from_this();
    const auto clicked = [weak] {
        if (const auto self = weak.lock()) self->OnAdOpening.Raise();
    };
    // The inner Show runs first, then its id replaces the old one, which is withdrawn: with 4 held
    // and 5 returned, `shown_` becomes 5 and 4 goes. Repeated calls therefore leave one banner up.
    AdMobSdk::network().Withdraw(shown_.exchange(AdMobSdk::network().Show({"AdMob", "banner", adUnitId_}, {nullptr, clicked, nullptr, nullptr})));
}

void AdMobBannerView::Destroy() {
    if (destroyed_.exchange(true)) return;
    visible_.store(false);
    AdMobSdk::network().Withdraw(shown_.exchange(0));
}

}  // namespace Tandry::Ads::Networks
