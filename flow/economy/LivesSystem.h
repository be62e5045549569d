#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "flow/economy/Economy.h"
#include "services/Hook.h"

namespace Gemwick::Game::Common {

// The player's lives: one is taken for each attempt from the counting level on, and they come
// back one at a time on a real-time timer that keeps running while the game is closed, since
// the next life's moment is stored in the player record. Lives on the application root.
class LivesSystem : public engine::Component, public Economy::ILivesSystem {
public:
    // Seconds left until the next life, while a countdown runs.
    double timeSpan = 0;
    bool runningCountdown = false;
    // Frame time gathered towards the next one-second tick.
    float accTime = 0;
    // Time left in seconds and the lives, at each tick and when a countdown starts.
    Tandry::Hook<double, int> onCountdownUpdated;
    // The lives, when the countdown stops or the stored moment has passed.
    Tandry::Hook<int> onCountdownFinished;

    // Recomputes the lives from the stored next-life moment, counting the time the game was
    // closed. Nothing without the framework root, the player record or the application root.
    void CheckLives();
    void AddLife() override;
    // Takes a life for an attempt, from the configuration's counting level on only.
    void RemoveLife() override;
    int lives() const override { return Lives(world()); }
    // Fills the lives at once and charges the refill cost: the lives shop's refill.
    void RefillLives();
    // Fills the lives at once for nothing: a gift's lives, which never cost coins.
    void GiveFullLives();
    void StartCountdown(std::int64_t seconds);
    void StopCountdown();
    // Stores the next life's moment `seconds` from now and saves.
    void SetTimeToNextLife(std::int64_t seconds);

    // Adds a listener pair; the subscriptions remove it when they go.
    struct Listener {
        Tandry::Subscription updated;
        Tandry::Subscription finished;
    };
    [[nodiscard]] Listener Subscribe(std::function<void(double, int)> update, std::function<void(int)> finish);

    // The application went to the background (true) or came back (false).
    void OnApplicationPause(bool paused) override;

    // The lives now; 0 without a player record.
    static int Lives(engine::World& world);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
};

}  // namespace Gemwick::Game::Common
