/*
 * Runs one placement's ads from configuration to closing. InitializeProviders sorts providers into
 * tiers, InitializeSearching resets the pass, and SearchForAdsInternal asks one tier at a time.
 * Provider answers only queue ads and raise a result counter; Update compares that counter with
 * the number of requests and either ends the pass or moves to the next tier. ShowHead takes an ad
 * off the queue, and the ad's hooks then lead through open, click and close, where an eager
 * manager starts over. The tiers must be built before a search can find anything.
 */
#include "ads/AbstractAdsManager.h"

#include <algorithm>

#include "analytics/AnalyticsManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/Logger.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace Tandry::Ads {

using Analytics::AnalyticsEventArgs;
using Analytics::AnalyticsManager;
using Providers::AdEventArgs;
using Providers::IAd;
using Providers::IAdsProvider;
using Utils::Logger;

AbstractAdsManager::~AbstractAdsManager() = default;

void AbstractAdsManager::Awake() {
    gameObject().DontDestroyOnLoad();
    // Update carries a pass forward: without it no load would time out and no tier would follow
    // another.
    WantUpdate();
}

void AbstractAdsManager::Initialize() {
    Log(".Initialize: eager={0}", eager);
    // The token is kept so that OnDestroy can end the subscription; progress arriving later would
    // otherwise still start searches.
    levelProgress_ = world().Get<GameEvents>().cb_LevelProgress.Subscribe(this, &AbstractAdsManager::OnGoalProgress);
    BindToEvents();
}

void AbstractAdsManager::InitializeProviders() {
    // The old tiers go before the tree is looked up, so a missing tree leaves no tiers and
    // SearchForAdsInternal aborts on the empty list.
    ClearProviders();
    const ScenariosTree* tree = GetScenariosTree();
    if (tree == nullptr) {
        Log(".InitializeProviders No scenario tree was found. Ads will be disabled.");
        return;
    }
    searchGoalTriggers = tree->goalTriggers;
    // OnGoalProgress compares only the front trigger, so the list has to be in ascending order.
    std::sort(searchGoalTriggers.begin(), searchGoalTriggers.end());
    int seen = 0;
    int tierNumber = 1;
    for (const TierProviders& tier : tree->tiers) {
        for (ProviderData tag : tier.tags) {
            tag.scenarioId = tree->scenarioId;
            tag.abTestId = tree->abTestId;
            // With useTiers, providers share their tier's number; otherwise each tag gets a tier
            // of its own. For two tiers holding 2 and 1 tags, the numbers are 1, 1, 2 with
            // useTiers and 1, 2, 3 without.
            AddProvider(std::move(tag), tree->useTiers ? tierNumber : seen + 1);
            // Counts tags that AddProvider rejects too. If the second of three tags is for iOS and
            // useTiers is off, the third still goes to tier 3 and tier 2 stays empty, which the
            // search passes over.
            ++seen;
        }
        ++tierNumber;
    }
}

void AbstractAdsManager::AddProvider(ProviderData tag, int tier) {
    // An empty platform is accepted like Android and All; any other value drops the tag before a
    // provider is built.
    if (!tag.platform.empty() && tag.platform != EnumName(Platform::Android) && tag.platform != EnumName(Platform::All)) {
        return;
    }
    Log(".AddProvider Reading from {0}/{1}, {2}, {3}", tag.adType, tag.adUnitId, tag.platform, tag.placement);
    ProviderPtr provider = CreateProviderClass(tag);
    if (provider == nullptr) {
        return;
    }
    RegisterProvider(std::move(provider), tier);
}

void AbstractAdsManager::RegisterProvider(ProviderPtr provider, int tier) {
    providerTokens_.push_back(provider->OnAdSent.Subscribe(this, &AbstractAdsManager::OnAdSent));
    providerTokens_.push_back(provider->OnAdLoad.Subscribe(this, &AbstractAdsManager::OnAdLoad));
    providerTokens_.push_back(provider->OnAdLoadError.Subscribe(this, &AbstractAdsManager::OnAdLoadError));
    // Grows the list up to the wanted tier, leaving empty tiers in between. With one tier present
    // and tier 3 asked for, two are added and the provider goes to index 2.
    while (static_cast<int>(tiersList.size()) < tier) {
        tiersList.emplace_back();
    }
    tiersList[static_cast<std::size_t>(tier - 1)].push_back(std::move(provider));
}

AbstractAdsManager::ProviderPtr AbstractAdsManager::CreateFromNetworks(const ProviderData& tag, AdProviderType network,
                                                                      const BannerSettings* banner) {
    if (networks == nullptr) {
        return nullptr;
    }
    ProviderRequest request;
    request.placement = GetSupportedPlacement();
    request.network = network;
    // The request only borrows the tag. In AddProvider the tag is a by-value parameter that ends
    // with that call, so a provider must not hold on to this pointer.
    request.tag = &tag;
    request.managerObject = &gameObject();
    request.banner = banner;
    std::shared_ptr<IAdsProvider> provider = networks->CreateProvider(request);
    if (provider != nullptr) {
        provider->mainThreadInbox = Utils::MainThreadDispatcher::InboxOf(world());
        provider->world = &world();
    }
    return provider;
}

void AbstractAdsManager::ClearProviders() {
    providerTokens_.clear();
    tiersList.clear();
    // Both lists hold raw provider pointers and are matched by address, so they must be emptied
    // together with the tiers that own the providers.
    awaited_.clear();
    abandoned_.clear();
}

void AbstractAdsManager::OnGoalProgress(float percentage) {
    goalPercentage = percentage;
    Log(".OnGoalProgress :: {0}", percentage);
    Log(".OnGoalProgress :: Search event triggers count {0}", searchEventsToTrigger.size());
    if (searchEventsToTrigger.empty()) {
        return;
    }
    const float checkedEvent = searchEventsToTrigger.front();
    Log(".OnGoalProgress :: percentage {0} >= checkedEvent {1} && isSearching {2}", percentage, checkedEvent,
                    isSearching);
    // Uses up at most one trigger per report. With triggers 20 and 50 and a report of 60, trigger
    // 20 starts a search; 50 waits for a later report that finds no search running. The trigger is
    // spent even if the search then aborts, for instance because an ad is already queued.
    if (percentage >= checkedEvent && !isSearching) {
        searchEventsToTrigger.erase(searchEventsToTrigger.begin());
        Log(".OnGoalProgress :: Triggering search for percentage {0}", percentage);
        SearchForAdsInternal();
    }
}

// Puts the pass back before tier 1 and lifts the block on showing that OnAdOpen sets. Without
// initializeTriggers, the goal percentage and the remaining triggers carry on as they were. The
// queue and any open requests are left alone.
void AbstractAdsManager::InitializeSearching(bool initializeTriggers) {
    Log(".InitializeSearching");
    lastRequestedTier = 0;
    canPlayAd = true;
    isSearching = false;
    if (initializeTriggers) {
        goalPercentage = 0;
        searchEventsToTrigger = searchGoalTriggers;
    }
    PostInitializeSearching();
}

void AbstractAdsManager::SearchForAds() {
    if (!isSearching) {
        SearchForAdsInternal();
    }
}

const AdUnits* AbstractAdsManager::CurrentAdUnits() const {
    if (adUnitsSource) {
        return adUnitsSource();
    }
    if (TandryManager::Instance(world()) == nullptr) {
        return nullptr;
    }
    const GameData* data = TandryManager::Instance(world())->gameData();
    // The pointer refers to the value inside the game data's optional; the caller does not own it.
    return data != nullptr && data->adUnits.has_value() ? &*data->adUnits : nullptr;
}

bool AbstractAdsManager::IsIapMade() const {
    return TandryManager::playerData(world()) != nullptr && TandryManager::playerData(world())->IsIapMade();
}

void AbstractAdsManager::SearchForAdsInternal() {
    // An empty tier is passed over at once: the loop goes on with the next.
    for (;;) {
        Log(".SearchForAds :: Enter");
        // A purchase ends searching for banners and interstitials, while rewarded ads are still
        // searched for.
        if (GetSupportedPlacement() != AdPlacement::rewarded && IsIapMade()) {
            return;
        }
        if (adsQueue.Size() > 0 || tiersList.empty() || IsStopped()) {
            Log(".SearchForAds :: Aborting Search. Queue Size {0} / Tiers Count {1} / Searching Stopped {2}",
                            adsQueue.Size(), tiersList.size(), IsStopped());
            return;
        }
        isSearching = true;
        // The search resumes after the tier last asked. If tier 2 gave an ad, the next search
        // starts at tier 3 unless InitializeSearching has set the number back to 0.
        ++lastRequestedTier;
        if (lastRequestedTier > static_cast<int>(tiersList.size())) {
            Log(".SearchForAds Requested tier {0} is invalid. Tiers available: {1}", lastRequestedTier,
                            tiersList.size());
            // The state is reset before the hook runs, so an override may start a new search there
            // and begin again at tier 1.
            isSearching = false;
            lastRequestedTier = 0;
            OnSearchFoundNothing();
            return;
        }
        // A copy: a provider that answers at once must not see the list change under it.
        const std::vector<ProviderPtr> tier = tiersList[static_cast<std::size_t>(lastRequestedTier - 1)];
        if (tier.empty()) {
            continue;
        }
        Log(".SearchForAds Found {0} providers in tier {1}. Searching for ads...", tier.size(),
                        lastRequestedTier);
        // Both counters are set before anyone is asked, because a provider may answer inside
        // SearchForAd. Skipped providers count as answered at once: in a tier of 3 with 2 skipped,
        // the count starts at 2 and Update waits for one more. If all 3 are skipped, the next
        // Update moves on.
        providerRequestsCount = static_cast<int>(tier.size());
        providerRequestResultsCount = 0;
        awaited_.clear();
        for (const ProviderPtr& provider : tier) {
            Log(".SearchForAds :: Goal percentage {0}, Provider Searching Range {1}-{2}", goalPercentage,
                            provider->StartSearch(), provider->EndSearch());
            if (!ShouldSearch(*provider)) {
                Log(".SearchForAds :: Provider should not search.");
                ++providerRequestResultsCount;
                continue;
            }
            Log(".SearchForAds :: Searching provider.");
            if (std::find(abandoned_.begin(), abandoned_.end(), provider.get()) != abandoned_.end()) {
                // Its timed-out request is still open and can answer for no pass.
                ++providerRequestResultsCount;
                continue;
            }
            // Must come before SearchForAd: an immediate answer has to find this entry to remove
            // it, or the provider would be counted again when its deadline passes.
            awaited_.push_back({provider.get(), Now() + loadTimeoutSeconds});
            // A provider still loading from an earlier search is not asked twice; its coming
            // answer counts toward this tier.
            if (!provider->IsSearching()) {
                provider->SearchForAd();
            }
        }
        return;
    }
}

bool AbstractAdsManager::ShouldSearch(const IAdsProvider& provider) const {
    // The range includes its start and excludes its end, and an end of 0 means no upper limit. For
    // 20 to 50, a goal of 20 passes and 50 does not; for 20 to 0, everything from 20 up passes.
    return goalPercentage >= provider.StartSearch() &&
           (provider.EndSearch() == 0.0f || goalPercentage < provider.EndSearch()) &&
           ProviderAllowed(provider.AdProvider()) && !provider.IsSuspended() &&
           !world().Get<QaManager>().IsProviderDisabled(provider.AdProvider());
}

void AbstractAdsManager::Update() {
    // Runs first so that loads timing out in this frame are already counted in the comparison
    // below.
    CheckLoadTimeouts();
    if (awaitingOpen_ != nullptr && Now() >= openDeadline_) {
        FailPendingShow(fmt::format("not open {0} s after the show", openTimeoutSeconds));
    }
    // A request count of 0 means no tier is waiting for answers. A running tier is finished only
    // when each of its providers has answered, timed out or been skipped, even if an ad is already
    // queued.
    if (providerRequestsCount <= 0 || providerRequestResultsCount < providerRequestsCount) {
        return;
    }
    Log(".Update providerRequestResultsCount: {0} >= providerRequestsCount: {1}",
                    providerRequestResultsCount, providerRequestsCount);
    providerRequestsCount = 0;
    providerRequestResultsCount = 0;
    awaited_.clear();
    if (adsQueue.Size() > 0) {
        isSearching = false;
        return;
    }
    Log(".Update No ad found, continue to next tier");
    SearchForAdsInternal();
}

// Load and open deadlines are both set and checked with this one clock, so they must not be mixed
// with another.
float AbstractAdsManager::Now() const { return world().time().unscaledTime(); }

void AbstractAdsManager::CheckLoadTimeouts() {
    if (awaited_.empty()) {
        return;
    }
    const float now = Now();
    for (std::size_t i = 0; i < awaited_.size();) {
        // A deadline equal to now has passed. A load asked for at 12 s with the default 30 s fails
        // in the first Update at 42 s or later. The index stays put after an erase, because the
        // next entry has moved into its place.
        if (awaited_[i].deadline > now) {
            ++i;
            continue;
        }
        const IAdsProvider* provider = awaited_[i].provider;
        awaited_.erase(awaited_.begin() + static_cast<std::ptrdiff_t>(i));
        // From here until its late answer arrives, the provider is not asked again; TakeAbandoned
        // removes it from this list.
        abandoned_.push_back(provider);
        Log(".Update load time-out: {0}/{1}", provider->AdProvider(), provider->AdUnitId());
        AnalyticsEventArgs args = ProviderArgs(provider);
        args.Set("error", std::string("load time-out"));
        world().Get<AnalyticsManager>().AdError(args);
        ++providerRequestResultsCount;
    }
}

void AbstractAdsManager::CountResult(const IAdsProvider& provider) {
    const auto found = std::find_if(awaited_.begin(), awaited_.end(),
                                    [&provider](const Awaited& awaited) { return awaited.provider == &provider; });
    // Removing the entry keeps CheckLoadTimeouts from counting the same provider a second time.
    if (found != awaited_.end()) {
        awaited_.erase(found);
    }
    ++providerRequestResultsCount;
}

bool AbstractAdsManager::TakeAbandoned(const IAdsProvider& provider) {
    const auto found = std::find(abandoned_.begin(), abandoned_.end(), &provider);
    if (found == abandoned_.end()) {
        return false;
    }
    abandoned_.erase(found);
    return true;
}

AnalyticsEventArgs AbstractAdsManager::ProviderArgs(const IAdsProvider* provider) const {
    AnalyticsEventArgs args;
    if (provider != nullptr) {
        ProviderData entry;
        entry.tagId = provider->TagId();
        entry.placement = provider->Placement();
        entry.priceFloor = provider->PriceFloor();
        entry.rpc = provider->RPC();
        entry.scenarioId = provider->ScenarioId();
        entry.abTestId = provider->ScenarioAbTestId();
        args = AnalyticsEventArgs::FromAdProvider(entry, provider->AdProvider(), provider->Ecpm());
    }
    // Level data is added after the assignment above, which would overwrite it. With a null
    // provider it is all the report carries.
    args.PopulateWithLevelData(levelData);
    return args;
}

AnalyticsEventArgs AbstractAdsManager::AdArgs(const AdEventArgs& e) const {
    // The shared pointer keeps the provider alive while ProviderArgs reads it; the ad itself
    // refers to it only weakly, so it may also be null.
    const ProviderPtr provider = e.ad != nullptr ? e.ad->GetProvider() : nullptr;
    AnalyticsEventArgs args = ProviderArgs(provider.get());
    for (const auto& [key, value] : e.args) {
        args.Set(key, value);
    }
    return args;
}

void AbstractAdsManager::OnAdSent(const IAdsProvider& provider, const AdEventArgs&) {
    Log("OnAdSent {0}/{1}", provider.AdProvider(), provider.AdUnitId());
    world().Get<AnalyticsManager>().AdSent(ProviderArgs(&provider));
}

void AbstractAdsManager::OnAdLoad(const IAdsProvider& provider, const AdEventArgs& e) {
    if (TakeAbandoned(provider)) {
        Log(".OnAdLoad: {0}/{1} answered after its time-out; destroyed", provider.AdProvider(),
                        provider.AdUnitId());
        if (e.ad != nullptr) {
            e.ad->Destroy();
        }
        return;
    }
    Log(".OnAdLoad: {0}/{1}", provider.AdProvider(), provider.AdUnitId());
    world().Get<AnalyticsManager>().AdReceived(ProviderArgs(&provider));
    if (e.ad != nullptr) {
        adsQueue.Enqueue(e.ad);
        BindToAdEvents(e.ad);
    }
    CountResult(provider);
    PostAdLoad();
}

void AbstractAdsManager::OnAdLoadError(const IAdsProvider& provider, const AdEventArgs& e) {
    // The time-out has already been reported as an error and counted, so the late failure is
    // dropped without a second report.
    if (TakeAbandoned(provider)) {
        return;
    }
    Log(".OnAdLoadError: {0}/{1} err: {2}", provider.AdProvider(), provider.AdUnitId(), e.error);
    AnalyticsEventArgs args = ProviderArgs(&provider);
    args.Set("error", e.error);
    world().Get<AnalyticsManager>().AdError(args);
    CountResult(provider);
}

void AbstractAdsManager::BindToAdEvents(const AdPtr& ad) {
    // The entry owns the ad as well as its tokens. Once the ad has left the queue and opened, this
    // keeps it alive until UnbindAdEvents.
    BoundAd bound{ad, {}};
    // Open goes through HandleAdOpen, so the open deadline is cancelled even when a subclass
    // replaces OnAdOpen.
    bound.tokens.push_back(ad->OnOpen.Subscribe(this, &AbstractAdsManager::HandleAdOpen));
    bound.tokens.push_back(ad->OnClick.Subscribe(this, &AbstractAdsManager::OnAdClick));
    bound.tokens.push_back(ad->OnClose.Subscribe(this, &AbstractAdsManager::OnAdClose));
    bound.tokens.push_back(ad->OnShowError.Subscribe(this, &AbstractAdsManager::OnAdShowError));
    boundAds_.push_back(std::move(bound));
    BindToAdEventsExtra(*ad);
}

void AbstractAdsManager::UnbindAdEvents(const IAd& ad) {
    const auto found =
        std::find_if(boundAds_.begin(), boundAds_.end(), [&ad](const BoundAd& bound) { return bound.ad.get() == &ad; });
    // An ad that is already unbound is ignored, so failure paths that overlap can both call this.
    if (found == boundAds_.end()) {
        return;
    }
    // Kept until the end of this call: the ad may be in the middle of raising its close.
    const AdPtr keep = found->ad;
    boundAds_.erase(found);
    UnbindToAdEventsExtra(*keep);
}

void AbstractAdsManager::ShowAd() {
    if (IsIapMade()) {
        ShowAdFailure(nullptr, false);
        return;
    }
    Log(".ShowAd canPlayAd {0}, adsQueue.Size {1}", canPlayAd, adsQueue.Size());
    AdPtr ad;
    // The ad stays null when showing was not allowed or nothing was queued, and is set when the ad
    // refused to show; the failure report then names its provider.
    if (ShowHead(nullptr, ad)) {
        ShowAdSuccess(ad);
        return;
    }
    ShowAdFailure(ad, true);
}

bool AbstractAdsManager::ShowHead(const Providers::AdPayload* payload, AdPtr& taken) {
    if (!CanShowAd()) {
        return false;
    }
    taken = adsQueue.Dequeue();
    // The payload goes in before Show, since the ad may open during that call and its events carry
    // a copy of the payload.
    if (payload != nullptr) {
        taken->PayLoad(*payload);
    }
    if (taken->Show()) {
        // An ad may open inside its Show() (a banner does).
        if (!taken->IsPlaying()) {
            // A true result means only that the network was asked, so the open is awaited. Shown
            // at 100 s with the default 5 s, the ad is dropped in the first Update at 105 s or
            // later.
            awaitingOpen_ = taken;
            openDeadline_ = Now() + openTimeoutSeconds;
        }
        return true;
    }
    // An ad that would not show is dropped.
    UnbindAdEvents(*taken);
    taken->Destroy();
    return false;
}

void AbstractAdsManager::ShowAdFailure(const AdPtr& ad, bool logError) {
    if (!logError) {
        return;
    }
    const ProviderPtr provider = ad != nullptr ? ad->GetProvider() : nullptr;
    world().Get<AnalyticsManager>().AdStartError(ProviderArgs(provider.get()));
}

void AbstractAdsManager::OnAdShowError(const IAd& sender, const AdEventArgs& e) {
    if (awaitingOpen_.get() == &sender) {
        FailPendingShow(e.error);
        return;
    }
    // A failure raised inside Show arrives here, before ShowHead has recorded a pending ad. Only
    // the binding is removed; ShowHead destroys the ad when Show returns false.
    UnbindAdEvents(sender);
}

void AbstractAdsManager::FailPendingShow(std::string_view why) {
    // Needs a pending ad, which both callers check. It is moved out first so that whatever runs
    // during Destroy or ShowAdFailure finds nothing pending, while the local pointer keeps the ad
    // alive for the report.
    const AdPtr ad = std::move(awaitingOpen_);
    awaitingOpen_ = nullptr;
    Log(".ShowAd the ad did not open: {0}", why);
    UnbindAdEvents(*ad);
    ad->Destroy();
    ShowAdFailure(ad, true);
}

void AbstractAdsManager::HandleAdOpen(const IAd& sender, const AdEventArgs& e) {
    if (awaitingOpen_.get() == &sender) {
        awaitingOpen_ = nullptr;
    }
    OnAdOpen(sender, e);
}

void AbstractAdsManager::OnAdOpen(const IAd&, const AdEventArgs& e) {
    // CanShowAd now refuses further ads until InitializeSearching allows them again.
    canPlayAd = false;
    Log(".OnAdOpen");
    const AnalyticsEventArgs args = AdArgs(e);
    world().Get<AnalyticsManager>().AdStart(args);
    world().Get<AnalyticsManager>().AdRevenue(args);
    OnAdOpenExtra();
    if (muteGameOnShowAd && sound != nullptr) {
        sound->TempMuteStart();
    }
}

void AbstractAdsManager::OnAdClick(const IAd&, const AdEventArgs& e) {
    Log(".OnAdClick");
    world().Get<AnalyticsManager>().AdClick(AdArgs(e));
}

void AbstractAdsManager::OnAdClose(const IAd& sender, const AdEventArgs& e) {
    Log(".OnAdClose");
    world().Get<AnalyticsManager>().AdClosed(AdArgs(e));
    // The binding may hold one of the last references to the ad, so sender is not used after this.
    UnbindAdEvents(sender);
    if (muteGameOnShowAd && sound != nullptr) {
        sound->TempMuteStop();
    }
    CheckEagerCondition();
}

void AbstractAdsManager::CheckEagerCondition() {
    Log(".CheckEagerCondition Eager: {0}, Queue Size: {1}", eager, adsQueue.Size());
    // A full reset comes before the search, which also sets the goal back to 0. Until new progress
    // arrives, only providers whose start is 0 or less qualify.
    if (eager && adsQueue.Size() == 0 && !destroying_) {
        Log(".CheckEagerCondition Eager Searching for ad");
        InitializeSearching(true);
        SearchForAds();
    }
}

float AbstractAdsManager::CurrentCpmValue() const {
    const AdPtr& head = adsQueue.Peek();
    const ProviderPtr provider = head != nullptr ? head->GetProvider() : nullptr;
    // Also 0 when an ad is queued but its provider no longer exists.
    return provider != nullptr ? provider->Ecpm() : 0.0f;
}

std::optional<std::string> AbstractAdsManager::GetLoadedProviderName() const {
    const AdPtr& head = adsQueue.Peek();
    const ProviderPtr provider = head != nullptr ? head->GetProvider() : nullptr;
    if (provider == nullptr) {
        return std::nullopt;
    }
    return provider->AdProvider();
}

void AbstractAdsManager::OnDestroy() {
    destroying_ = true;
    providerTokens_.clear();
    levelProgress_.Unsubscribe();
    UnbindEvents();
    // Runs while the ads are still bound, so an ad closed by this hook still reaches OnAdClose;
    // destroying_, set first, keeps that close from starting a search. The bindings and the queue
    // are released only afterwards.
    PostOnDestroy();
    boundAds_.clear();
    awaitingOpen_ = nullptr;
    adsQueue.Clear();
}

}  // namespace Tandry::Ads
