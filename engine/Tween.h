#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Time.h"

namespace engine {

class Component;
class GameObject;
class SpriteRenderer;

enum class Ease : std::uint8_t { Linear, InQuad, OutCirc, InCirc, InOutCubic };

// The easing curve at t in [0, 1].
float Evaluate(Ease ease, float t);

struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

// Tweens in game time. Each value is a pure function of the time since the tween began, so a
// frame of any length lands on the same curve; the last frame sets the end value exactly and
// then calls the completion.
//
// Every tween is bound to the component that started it (its owner) as well as to its target:
// when either is destroyed the tween ends quietly, without its completion, so a callback never
// runs for a component that is gone. KillOwner ends an owner's tweens sooner, as a restart does.
class Tweens {
public:
    using Callback = std::function<void()>;

    explicit Tweens(const Time& time) : time_(time) {}

    // World position of the target.
    TweenHandle Move(const Component& owner, GameObject& target, Vec3 to, float duration, Ease ease = Ease::Linear,
                     Callback onComplete = {});
    // Local scale of the target.
    TweenHandle Scale(const Component& owner, GameObject& target, Vec3 to, float duration, Ease ease = Ease::Linear,
                      Callback onComplete = {});
    // Alpha of the target's sprite.
    TweenHandle Fade(const Component& owner, SpriteRenderer& target, float to, float duration,
                     Ease ease = Ease::Linear, Callback onComplete = {});
    // A plain value handed to `onUpdate`.
    TweenHandle Value(const Component& owner, float from, float to, float duration,
                      std::function<void(float)> onUpdate, Ease ease = Ease::Linear, Callback onComplete = {});

    // Kills a tween; with `complete` it first jumps to its end value and calls the completion.
    void Kill(TweenHandle handle, bool complete = false);
    int KillTarget(const GameObject& target, bool complete = false);
    // Kills, without completion, every tween the owner started.
    int KillOwner(const Component& owner);
    bool IsActive(TweenHandle handle) const;
    std::size_t ActiveCount() const;

    // Game time at which the next tween ends, for the fast-forward clock.
    std::optional<Micros> NextEnd() const;

    void Update();

private:
    enum class Kind : std::uint8_t { Move, Scale, Fade, Value };
    struct Entry {
        std::uint64_t id = 0;
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        bool dead = false;
        Ref<const Component> owner{};
        Ref<GameObject> target{};
        Ref<SpriteRenderer> sprite{};
        Vec3 from{};
        Vec3 to{};
        Micros start = 0;
        Micros duration = 0;
        std::function<void(float)> onUpdate{};
        Callback onComplete{};
    };

    TweenHandle Add(Entry entry);
    // Applies the value at `t`; false when the owner or the target is gone.
    bool Apply(Entry& entry, float t);
    Entry* Find(std::uint64_t id);
    const Entry* Find(std::uint64_t id) const;

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> killIds_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
