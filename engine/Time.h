#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

using Micros = std::int64_t;

constexpr Micros ToMicros(double seconds) { return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)); }
constexpr float ToSeconds(Micros micros) { return static_cast<float>(static_cast<double>(micros) / 1e6); }

// Frame time as the game reads it. Kept in integer microseconds inside, so that a run with the
// manual clock lands on exactly the same instants every time.
class Time {
public:
    static constexpr Micros kFixedStep = 20'000;        // 50 physics steps a second
    static constexpr Micros kHeadlessFrame = 16'667;    // one frame at 60 Hz

    // Frames a second the window aims at; -1 leaves it at the window's own pace (60).
    int targetFrameRate = -1;

    float deltaTime() const { return ToSeconds(delta_); }
    float unscaledDeltaTime() const { return ToSeconds(unscaledDelta_); }
    float time() const { return ToSeconds(now_); }
    float unscaledTime() const { return ToSeconds(unscaledNow_); }
    float fixedDeltaTime() const { return ToSeconds(kFixedStep); }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::int64_t frameCount() const { return frame_; }

    Micros now() const { return now_; }
    Micros unscaledNow() const { return unscaledNow_; }
    Micros fixedNow() const { return fixedNow_; }
    std::int64_t fixedStepCount() const { return fixedSteps_; }

    // Unscaled time needed for game time to reach `scaledTarget`; none while time stands still.
    bool UnscaledUntil(Micros scaledTarget, Micros& unscaled) const {
        if (scaledTarget <= now_) {
            unscaled = 0;
            return true;
        }
        if (timeScale_ <= 0) {
            return false;
        }
        unscaled = static_cast<Micros>(std::ceil(static_cast<double>(scaledTarget - now_) / timeScale_));
        return true;
    }

private:
    friend class World;

    // Starts a frame `unscaled` microseconds after the last; `scaled`, when given, is the exact
    // game-time advance (fast-forward uses it to land on a wake-up without rounding).
    void BeginFrame(Micros unscaled, Micros scaled) {
        unscaledDelta_ = unscaled;
        delta_ = scaled;
        unscaledNow_ += unscaled;
        now_ += scaled;
        ++frame_;
    }
    Micros ScaledAdvance(Micros unscaled) const {
        return static_cast<Micros>(std::llround(static_cast<double>(unscaled) * timeScale_));
    }
    void AdvanceFixed() {
        fixedNow_ += kFixedStep;
        ++fixedSteps_;
    }

    Micros now_ = 0;
    Micros unscaledNow_ = 0;
    Micros fixedNow_ = 0;
    Micros delta_ = 0;
    Micros unscaledDelta_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t fixedSteps_ = 0;
    float timeScale_ = 1;
};

}  // namespace engine
