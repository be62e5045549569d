#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/BasicAd.h"
#include "ads/SuspendableProvider.h"

// A network driven by the test: its ads answer when the test says so (or at once, from a
// script), and every step is written to a shared log, so a test reads the order of events.
namespace Tandry::Ads::Testing {

using Providers::AdEventArgs;
using Providers::IAd;
using Providers::IAdsProvider;

class ScriptedAd;

// What a scripted ad does when it is loaded: nothing (the test answers later), or answer at
// once, or throw.
using LoadScript = std::function<void(ScriptedAd&)>;

class ScriptedAd final : public Providers::BasicAd {
public:
    ScriptedAd(const std::shared_ptr<IAdsProvider>& provider, LoadScript script, std::vector<std::string>* log)
        : BasicAd("ScriptedAd", provider), script_(std::move(script)), log_(log) {}

    bool Show() override {
        Note("show");
        if (isPlaying || isLoading || !showAccepted) {
            return false;
        }
        ++shows;
        if (opensOnShow) {
            OnAdOpening();
        }
        return true;
    }
    void Destroy() override {
        if (!BeginDestroy()) {
            return;
        }
        Note("destroy");
        ++teardowns;
        isLoaded = false;
        isLoading = false;
        isPlaying = false;
    }

    // The network's callbacks, as an SDK would call them.
    void Loaded() { OnAdLoaded(); }
    void Failed(std::string error) { OnAdFailed(std::move(error)); }
    void Opening() { OnAdOpening(); }
    void Closed() { OnAdClosed(); }
    void Click() { OnAdClick(); }
    void Rewarded() { OnAdRewarded(); }

    bool showAccepted = true;
    bool opensOnShow = true;
    int shows = 0;
    int teardowns = 0;

protected:
    void LoadHandleException() override {
        isLoading = true;
        Note("load");
        if (script_) {
            script_(*this);
        }
    }

private:
    void Note(const std::string& step) {
        if (log_ != nullptr) {
            log_->push_back(step);
        }
    }

    LoadScript script_;
    std::vector<std::string>* log_;
};

class ScriptedBanner final : public Providers::BannerAd {
public:
    explicit ScriptedBanner(const std::shared_ptr<IAdsProvider>& provider,
                            std::function<void(ScriptedBanner&)> script = {})
        : BannerAd("ScriptedBanner", provider), script_(std::move(script)) {}

    // Banners always show, and open from within the show.
    bool Show() override {
        OnAdOpening();
        return true;
    }
    void Loaded() { OnAdLoaded(); }
    void Failed(std::string error) { OnAdFailed(std::move(error)); }

    int bannerTeardowns = 0;

protected:
    void LoadHandleException() override {
        isLoading = true;
        if (script_) {
            script_(*this);
        }
    }
    void DestroyBanner() override { ++bannerTeardowns; }

private:
    std::function<void(ScriptedBanner&)> script_;
};

// A provider whose ads follow `script`; it remembers every ad it made.
class ScriptedProvider final : public Providers::SuspendableProvider {
public:
    explicit ScriptedProvider(const ProviderData& data, Providers::OneShotTimerFactory timers = {})
        : SuspendableProvider(data, std::move(timers)) {}

    LoadScript script;
    std::vector<std::string>* log = nullptr;
    std::vector<std::weak_ptr<ScriptedAd>> made;
    // Set: the provider makes banners, loaded by this script.
    std::function<void(ScriptedBanner&)> bannerScript;
    std::vector<std::weak_ptr<ScriptedBanner>> banners;

    // The last ad made, while it exists.
    std::shared_ptr<ScriptedAd> LastAd() const { return made.empty() ? nullptr : made.back().lock(); }
    std::shared_ptr<ScriptedBanner> LastBanner() const { return banners.empty() ? nullptr : banners.back().lock(); }

protected:
    std::shared_ptr<IAd> GetSupportedAd() override {
        if (bannerScript) {
            auto banner = std::make_shared<ScriptedBanner>(Self(), bannerScript);
            banners.push_back(banner);
            return banner;
        }
        auto ad = std::make_shared<ScriptedAd>(Self(), script, log);
        made.push_back(ad);
        return ad;
    }
};

inline ProviderData Tag(std::string adType, float cpm = 1.0f) {
    ProviderData data;
    data.adType = std::move(adType);
    data.tagId = "tag-" + data.adType;
    data.adUnitId = "unit-" + data.adType;
    data.placement = "placement";
    data.cpm = cpm;
    return data;
}

}  // namespace Tandry::Ads::Testing
