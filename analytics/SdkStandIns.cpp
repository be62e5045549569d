/*
 * Writes each SDK call as a line of text into a recording kept per SDK, and imitates Facebook's
 * delayed start. Init returns at once, and a worker thread waits until no hold is set, marks the
 * SDK initialised and then runs the callback. The hold is shared by the whole process, so a test
 * that sets it must release it before that worker can finish.
 */
#include "analytics/SdkStandIns.h"

#include <condition_variable>

#include "engine/FloatText.h"
#include "engine/GameObject.h"
#include "engine/Workers.h"
#include "services/Environment.h"
#include "services/Logger.h"
#include "services/MainThreadDispatcher.h"

namespace Tandry::Analytics::Providers {

using Utils::Logger;

namespace {

// Guards held, which is a plain bool and is read by the waiting worker while another thread may
// set it.
std::mutex holdLock;
std::condition_variable holdReleased;
bool held = false;


}  // namespace

void SdkRecording::Record(std::string call) {
    // Logged before the lock is taken, so logging never holds up other recorders, and before the
    // move below empties the string.
    Logger::LogFormat("{0} :: {1}", sdk_, call);
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> SdkRecording::calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard guard(lock_);
    return calls_;
}

void SdkRecording::Clear() {
    std::lock_guard guard(lock_);
    calls_.clear();
}

SdkRecording& AdjustSdk::recording() {
    static SdkRecording recording("Adjust");
    return recording;
}

void AdjustSdk::Start(std::string_view appToken, std::string_view environment) {
    (void)appToken;
    started_ = true;
    recording().Record("start " + std::string(environment));
}

void AdjustSdk::TrackEvent(std::string_view token) { recording().Record("trackEvent " + std::string(token)); }

void AdjustSdk::TrackEvent(std::string_view token, double revenue, std::string_view currency) {
    recording().Record("trackEvent " + std::string(token) + " revenue " + engine::ShortestText(revenue) + " " +
                       std::string(currency));
}

void AdjustSdk::ResetForTests() {
    started_ = false;
    recording().Clear();
}

void AdjustStartup::Awake() {
    gameObject().DontDestroyOnLoad();
    AdjustSdk::Start(Environment::AdjustAppToken_Android,
                     Environment::AdjustEnvironment == "sandbox" ? "sandbox" : "production");
}

SdkRecording& FacebookSdk::recording() {
    static SdkRecording recording("Facebook");
    return recording;
}

void FacebookSdk::Init(std::string_view appId, std::string_view clientToken, std::string_view locale,
                       std::function<void()> onInitialized) {
    (void)clientToken;
    recording().Record("init " + std::string(appId) + " " + std::string(locale));
    engine::RunOnWorkerThread([onInitialized = std::move(onInitialized)]() mutable {
        {
            std::unique_lock guard(holdLock);
            // The predicate lets the worker straight through when nothing is held and sends it
            // back to waiting after a spurious wake-up.
            holdReleased.wait(guard, [] { return !held; });
        }
        // Set before the callback, so code run from it already sees IsInitialized return true;
        // holdLock has been released by then.
        initialized_ = true;
        if (onInitialized) {
            onInitialized();
        }
    });
}

void FacebookSdk::ActivateApp() { recording().Record("activateApp"); }

void FacebookSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum, const Parameters& parameters) {
    std::string call = "logAppEvent " + std::string(name);
    // Tests for presence, not for zero: a value of 0 is still written, while nullopt leaves the
    // part out, as in "logAppEvent app_open_day day=3".
    if (valueToSum) {
        call += " value " + engine::ShortestText(*valueToSum);
    }
    for (const auto& [key, value] : parameters) {
        call += " " + key + "=" + value;
    }
    recording().Record(std::move(call));
}

void FacebookSdk::LogPurchase(float amount, std::string_view currency) {
    recording().Record("logPurchase " + engine::ShortestText(amount) + " " + std::string(currency));
}

void FacebookSdk::HoldInitialization(bool hold) {
    {
        std::lock_guard guard(holdLock);
        held = hold;
    }
    holdReleased.notify_all();
}

void FacebookSdk::ResetForTests() {
    // The order matters: a worker still held would keep the wait below from ending, and clearing
    // the flag before that wait would let a late worker set it again.
    HoldInitialization(false);
    engine::WaitForWorkers();
    initialized_ = false;
    recording().Clear();
}

}  // namespace Tandry::Analytics::Providers
