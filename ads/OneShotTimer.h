#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Tandry::Ads::Providers {

// A timer that calls its action once, on a thread of its own, after a delay. Destroying it
// before it fired cancels it; destroying it waits for an action under way to end, so the
// action never outlives what it refers to.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

// Makes a started timer: the delay and the action to run when it elapses.
using OneShotTimerFactory =
    std::function<std::unique_ptr<OneShotTimer>(std::chrono::milliseconds delay, std::function<void()> elapsed)>;

// The timer on a worker thread that the providers use unless told otherwise.
std::unique_ptr<OneShotTimer> StartThreadTimer(std::chrono::milliseconds delay, std::function<void()> elapsed);

}  // namespace Tandry::Ads::Providers
