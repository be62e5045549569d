/*
 * Simulates the Audience Network with full-screen ads and banner views over one shared
 * SimulatedNetwork. Both kinds ask DecideLoad for the outcome when LoadAd is called, an empty
 * string meaning a fill, and the answer raises the matching event later through a weak pointer. A
 * show keeps the network's id in shown_, with 0 for none, so that it can be withdrawn. The reload
 * interval and the last load times are shared across ad objects under lock_, the times being kept
 * by placement.
 */
#include "ads/networks/AudienceNetworkSdk.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/GameObject.h"

namespace Tandry::Ads::Networks {

namespace {

std::chrono::milliseconds ReloadIntervalFromEnvironment() {
    const char* text = std::getenv("GEMWICK_ADS_AUDIENCENETWORK_RELOAD_MS");
    if (text == nullptr) return std::chrono::milliseconds(0);
    const std::string_view view(text);
    std::int32_t ms = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), ms);
    // The whole text must be a positive number that fits 32 bits: "1500" gives 1500 ms, while
    // "1500ms", " 1500" and "-5" give 0, which turns the limit off.
    return error == std::errc{} && end == view.data() + view.size() && ms > 0 ? std::chrono::milliseconds(ms)
                                                                             : std::chrono::milliseconds(0);
}

// Runs `event` of the object behind `weak` when it still lives.
template <class Object>
auto Raiser(std::weak_ptr<Object> weak, NetworkEvent<> Object::*event) {
    return [weak = std::move(weak), event] {
        // The locked pointer keeps the object alive until Raise has returned.
        if (const auto self = weak.lock()) (self.get()->*event).Raise();
    };
}

}  // namespace

SimulatedNetwork& AudienceNetworkSdk::network() {
    static SimulatedNetwork network("AudienceNetwork", NetworkBehaviour::OfNetwork("AUDIENCENETWORK"));
    // Runs once, at the first call, and overwrites an interval set earlier. It takes lock_, so the
    // first call of network() must not be made with lock_ held.
    static const bool interval = [] {
        SetReloadInterval(ReloadIntervalFromEnvironment());
        return true;
    }();
    (void)interval;
    return network;
}

void AudienceNetworkSdk::SetReloadInterval(std::chrono::milliseconds interval) {
    std::lock_guard guard(lock_);
    reloadInterval_ = interval;
}

void AudienceNetworkSdk::ResetForTests() {
    network().Reset();
    network().SetStepped(false);
    network().Configure(NetworkBehaviour::OfNetwork("AUDIENCENETWORK"));
    std::lock_guard guard(lock_);
    reloadInterval_ = ReloadIntervalFromEnvironment();
    lastLoads_.clear();
}

std::string AudienceNetworkSdk::DecideLoad(const std::string& placement) {
    SimulatedNetwork& net = network();
    {
        std::lock_guard guard(lock_);
        const auto now = std::chrono::steady_clock::now();
        const auto last = lastLoads_.find(placement);
        const bool tooSoon = last != lastLoads_.end() && reloadInterval_.count() > 0 && now - last->second < reloadInterval_;
        // Refused attempts move the time too. With a 1000 ms interval and loads at 0, 600 and 1200
        // ms, the first goes on and the other two are refused, each coming 600 ms after the one
        // before.
        lastLoads_[placement] = now;
        if (tooSoon) return kTooFrequently;
    }
    if (net.NextLoadFills()) return {};
    const std::string error = net.behaviour().error;
    return error.empty() ? kNoFill : error;
}

std::string AudienceNetworkFullScreenAd::registeredWith() const {
    std::lock_guard guard(lock_);
    return registeredWith_;
}

void AudienceNetworkFullScreenAd::Register(const engine::GameObject& owner) {
    std::lock_guard guard(lock_);
    registeredWith_ = owner.name();
}

void AudienceNetworkFullScreenAd::LoadAd() {
    const std::string error = AudienceNetworkSdk::DecideLoad(placementId_);
    AudienceNetworkSdk::network().AnswerLater([weak = weak_from_this(), error] {
        const auto self = weak.lock();
        if (!self || self->disposed_.load()) return;
        if (error.empty()) {
            self->loaded_.store(true);
            self->DidLoad.Raise();
        } else {
            self->DidFailWithError.Raise(error);
        }
    });
}

bool AudienceNetworkFullScreenAd::Show() {
    if (!IsValid()) return false;
    // Spends the load, so the next show needs a new one.
    loaded_.store(false);
    const auto weak = weak_from_this();
    const auto closed = [weak] {
        if (const auto self = weak.lock()) {
            // Cleared first, so a listener that calls DestroyActivity finds no finished show to
            // withdraw.
            self->shown_.store(0);
            self->DidClose.Raise();
            self->ActivityDestroyed.Raise();
        }
    };
    // A rewarded video is granted by its close; watching to the end reports nothing of its own.
    shown_.store(AudienceNetworkSdk::network().Show(
        {"AudienceNetwork", format_, placementId_},
        {Raiser(weak, &AudienceNetworkFullScreenAd::WillLogImpression), Raiser(weak, &AudienceNetworkFullScreenAd::DidClick),
         nullptr, closed}));
    return true;
}

// A pending load answer is dropped through disposed_, but an ad on screen stays there;
// DestroyActivity is what withdraws it.
void AudienceNetworkFullScreenAd::Dispose() {
    disposed_.store(true);
    loaded_.store(false);
}

// Reports ActivityDestroyed whether or not an ad was on screen, and raises no DidClose itself.
void AudienceNetworkFullScreenAd::DestroyActivity() {
    SimulatedNetwork& net = AudienceNetworkSdk::network();
    net.Withdraw(shown_.exchange(0));
    net.Deliver(Raiser(weak_from_this(), &AudienceNetworkFullScreenAd::ActivityDestroyed));
}

std::string AudienceNetworkAdView::registeredWith() const {
    std::lock_guard guard(lock_);
    return registeredWith_;
}

void AudienceNetworkAdView::Register(const engine::GameObject& owner) {
    std::lock_guard guard(lock_);
    registeredWith_ = owner.name();
}

void AudienceNetworkAdView::LoadAd() {
    const std::string error = AudienceNetworkSdk::DecideLoad(placementId_);
    AudienceNetworkSdk::network().AnswerLater([weak = weak_from_this(), error] {
        const auto self = weak.lock();
        if (!self || self->disposed_.load()) return;
        if (error.empty()) {
            self->loaded_.store(true);
            self->AdViewDidLoad.Raise();
        } else {
            self->AdViewDidFailWithError.Raise(error);
        }
    });
}

bool AudienceNetworkAdView::Show(AudienceNetworkAdPosition position) {
    // Unlike a full-screen show, this one leaves loaded_ set, so a loaded view can be shown again,
    // for instance at another position.
    if (disposed_.load() || !loaded_.load()) return false;
    position_.store(position);
    visible_.store(true);
    const auto weak = weak_from_this();
    SimulatedNetwork& net = AudienceNetworkSdk::network();
    // The new show starts before the old one is withdrawn: with 3 stored and 4 returned, 4 is kept
    // and 3 withdrawn.
    net.Withdraw(shown_.exchange(net.Show({"AudienceNetwork", "banner", placementId_},
                                          {Raiser(weak, &AudienceNetworkAdView::AdViewWillLogImpression),
                                           Raiser(weak, &AudienceNetworkAdView::AdViewDidClick), nullptr, nullptr})));
    return true;
}

void AudienceNetworkAdView::Dispose() {
    // The exchange lets the first call through and turns later ones away.
    if (disposed_.exchange(true)) return;
    visible_.store(false);
    AudienceNetworkSdk::network().Withdraw(shown_.exchange(0));
}

}  // namespace Tandry::Ads::Networks
