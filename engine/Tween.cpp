/*
 * Moves, scales, fades and feeds values over game time. The starting methods fill an Entry and
 * pass it to Add, and Update later drives it through Apply until its time is up or its owner or
 * target is gone. Ending a tween only marks its entry dead; Update erases dead entries after its
 * loop, so indices hold while callbacks run. Entries are appended with rising ids, and Find
 * depends on that order.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    }
    return t;
}

// Ids start at 1 and only count up, so a default handle with id 0 matches no entry and an old
// handle can't reach a newer tween.
TweenHandle Tweens::Add(Entry entry) {
    entry.id = nextId_++;
    entry.start = time_.now();
    const TweenHandle handle{entry.id};
    entries_.push_back(std::move(entry));
    return handle;
}

TweenHandle Tweens::Move(const Component& owner, GameObject& target, Vec3 to, float duration, Ease ease,
                         Callback onComplete) {
    // The start position is read at the call, not at the first update, so changes made to the
    // position in between are overwritten.
    return Add(Entry{.kind = Kind::Move, .ease = ease, .owner = &owner, .target = &target,
                     .from = target.transform().position(), .to = to, .duration = ToMicros(duration),
                     .onComplete = std::move(onComplete)});
}

TweenHandle Tweens::Scale(const Component& owner, GameObject& target, Vec3 to, float duration, Ease ease,
                          Callback onComplete) {
    return Add(Entry{.kind = Kind::Scale, .ease = ease, .owner = &owner, .target = &target,
                     .from = target.transform().localScale(), .to = to, .duration = ToMicros(duration),
                     .onComplete = std::move(onComplete)});
}

TweenHandle Tweens::Fade(const Component& owner, SpriteRenderer& target, float to, float duration, Ease ease,
                         Callback onComplete) {
    // The alpha travels in the x of both vectors. The object is stored beside the sprite so that
    // KillTarget can match a fade by its object, while Apply writes through the sprite.
    return Add(Entry{.kind = Kind::Fade, .ease = ease, .owner = &owner, .target = &target.gameObject(),
                     .sprite = &target, .from = {target.alpha(), 0, 0}, .to = {to, 0, 0},
                     .duration = ToMicros(duration), .onComplete = std::move(onComplete)});
}

TweenHandle Tweens::Value(const Component& owner, float from, float to, float duration,
                          std::function<void(float)> onUpdate, Ease ease, Callback onComplete) {
    // No target is set, so this tween is bound to its owner alone.
    return Add(Entry{.kind = Kind::Value, .ease = ease, .owner = &owner, .from = {from, 0, 0}, .to = {to, 0, 0},
                     .duration = ToMicros(duration), .onUpdate = std::move(onUpdate),
                     .onComplete = std::move(onComplete)});
}

bool Tweens::Apply(Entry& e, float t) {
    if (!e.owner) {
        return false;
    }
    // The final step bypasses k and assigns the end value itself, so rounding in the curve or in
    // Lerp can't leave the target slightly off.
    const float k = Evaluate(e.ease, t);
    switch (e.kind) {
        case Kind::Move:
            if (GameObject* target = e.target.get()) {
                target->transform().SetPosition(t >= 1 ? e.to : Lerp(e.from, e.to, k));
                return true;
            }
            return false;
        case Kind::Scale:
            if (GameObject* target = e.target.get()) {
                target->transform().SetLocalScale(t >= 1 ? e.to : Lerp(e.from, e.to, k));
                return true;
            }
            return false;
        case Kind::Fade:
            if (SpriteRenderer* sprite = e.sprite.get()) {
                sprite->SetAlpha(t >= 1 ? e.to.x : Lerp(e.from.x, e.to.x, k));
                return true;
            }
            return false;
        case Kind::Value:
            if (e.onUpdate) {
                e.onUpdate(t >= 1 ? e.to.x : Lerp(e.from.x, e.to.x, k));
            }
            return true;
    }
    return false;
}

Tweens::Entry* Tweens::Find(std::uint64_t id) {
    return const_cast<Entry*>(std::as_const(*this).Find(id));
}

// A binary search, valid because entries_ is sorted by id. A dead entry counts as not found even
// while it is still stored, so a handle goes inactive the moment its tween is killed.
const Tweens::Entry* Tweens::Find(std::uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t value) { return e.id < value; });
    return it != entries_.end() && it->id == id && !it->dead ? &*it : nullptr;
}

void Tweens::Kill(TweenHandle handle, bool complete) {
    Entry* e = Find(handle.id);
    if (e == nullptr) {
        return;
    }
    // Marked before the callbacks run, so a nested Kill of the same handle finds nothing and the
    // completion can't run twice.
    e->dead = true;
    if (complete && Apply(*e, 1) && e->onComplete) {
        // Moved to a local because the completion may add tweens, which can reallocate entries_
        // and leave `e` dangling.
        Callback done = std::move(e->onComplete);
        done();
    }
}

int Tweens::KillTarget(const GameObject& target, bool complete) {
    // The ids go to a shared list, each call on its own stretch at the end, since a completion
    // callback may kill more; the list keeps its memory, so a pool's return allocates nothing.
    const std::size_t first = killIds_.size();
    for (const Entry& e : entries_) {
        if (!e.dead && e.target.Is(&target)) {
            killIds_.push_back(e.id);
        }
    }
    const std::size_t last = killIds_.size();
    // Works by id and index, not by pointer or iterator: a completion may grow both entries_ and
    // killIds_. An id already killed by an earlier completion is simply not found.
    for (std::size_t i = first; i < last; ++i) {
        Kill(TweenHandle{killIds_[i]}, complete);
    }
    killIds_.resize(first);
    return static_cast<int>(last - first);
}

// No callback runs here, so entries_ can't change under the loop and marking in place is enough.
int Tweens::KillOwner(const Component& owner) {
    int killed = 0;
    for (Entry& e : entries_) {
        if (!e.dead && e.owner.Is(&owner)) {
            e.dead = true;
            ++killed;
        }
    }
    return killed;
}

bool Tweens::IsActive(TweenHandle handle) const {
    return Find(handle.id) != nullptr;
}

std::size_t Tweens::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

// Empty when no tween is live. Owners and targets aren't checked, so a tween whose owner is gone
// still counts until Update marks it dead.
std::optional<Micros> Tweens::NextEnd() const {
    std::optional<Micros> next;
    for (const Entry& e : entries_) {
        if (!e.dead) {
            const Micros end = e.start + e.duration;
            next = next ? std::min(*next, end) : end;
        }
    }
    return next;
}

void Tweens::Update() {
    const Micros now = time_.now();
    // Tweens added by a completion start with the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead) {
            continue;
        }
        const Micros elapsed = now - entries_[i].start;
        // A duration of zero or less finishes at once and avoids the division. With a start of
        // 1,000,000 and a duration of 500,000, now = 1,250,000 gives t = 0.5, and 1,600,000 gives
        // 1.2, which Apply treats as the end.
        const float t = entries_[i].duration <= 0 ? 1.0f
                                                  : static_cast<float>(static_cast<double>(elapsed) /
                                                                       static_cast<double>(entries_[i].duration));
        if (!Apply(entries_[i], t)) {
            entries_[i].dead = true;
            continue;
        }
        if (t >= 1) {
            entries_[i].dead = true;
            if (Callback done = std::move(entries_[i].onComplete)) {
                done();  // may add tweens: entries_ may move, so nothing is held across this call
            }
        }
    }
    // Erasing keeps the order of the remaining entries, so they stay sorted for Find.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
