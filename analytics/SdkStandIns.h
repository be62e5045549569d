#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

// Stand-ins of the two outside analytics SDKs. Neither service exists here, so each stand-in
// records every call it receives, in order, as one line of text (printed on the services' log
// when the development log is on); tests read the recording. Credentials are never recorded.
namespace Tandry::Analytics::Providers {

// The calls one stand-in received. Any thread may record.
class SdkRecording {
public:
    explicit SdkRecording(std::string_view sdk) : sdk_(sdk) {}

    void Record(std::string call);
    std::vector<std::string> calls() const;
    void Clear();

private:
    std::string sdk_;
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

// Adjust: attribution events by token, with or without revenue.
class AdjustSdk {
public:
    AdjustSdk() = delete;

    static SdkRecording& recording();

    // "start {environment}": the app token is a credential and is not recorded.
    static void Start(std::string_view appToken, std::string_view environment);
    static bool started() { return started_.load(); }
    // "trackEvent {token}"
    static void TrackEvent(std::string_view token);
    // "trackEvent {token} revenue {amount} {currency}"
    static void TrackEvent(std::string_view token, double revenue, std::string_view currency);

    static void ResetForTests();

private:
    static inline std::atomic<bool> started_{false};
};

// The SDK's own component: started when created, from the build settings, in the sandbox when
// Environment::AdjustEnvironment is "sandbox" and in production otherwise. It lives across scene
// loads.
class AdjustStartup final : public engine::Component {
protected:
    void Awake() override;
};

// Facebook app events.
class FacebookSdk {
public:
    FacebookSdk() = delete;

    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static SdkRecording& recording();

    static bool IsInitialized() { return initialized_.load(); }
    // "init {appId} {locale}". The SDK initialises on a thread of its own; `onInitialized` then
    // runs there (the caller hands it on to its world's dispatcher).
    static void Init(std::string_view appId, std::string_view clientToken, std::string_view locale,
                     std::function<void()> onInitialized);
    // "activateApp"
    static void ActivateApp();
    // "logAppEvent {name}", then " value {v}" when there is a value, then " {key}={value}" for
    // each parameter.
    static void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                            const Parameters& parameters = {});
    // "logPurchase {amount} {currency}"
    static void LogPurchase(float amount, std::string_view currency);

    // While held, an initialisation under way does not finish, so a test can act before it.
    static void HoldInitialization(bool hold);

    // Lets go of a held initialisation and waits for it, then forgets everything.
    static void ResetForTests();

private:
    static inline std::atomic<bool> initialized_{false};
};

}  // namespace Tandry::Analytics::Providers
