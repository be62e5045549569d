/*
 * Steps a world of game objects frame by frame and finds the next instant worth stepping to. Tick
 * and FastForwardStep both go through RunFrame, which advances the clock and then runs starts,
 * updates, routines and tweens. Destroy and scene requests are only noted while that happens and
 * are carried out at the frame's end, so objects do not vanish under running callbacks. Components
 * enter and leave the live, update and start lists as they switch on and off, and those lists
 * tolerate changes made in the middle of a pass.
 */
#include "engine/World.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/ParticleSystem.h"

namespace engine {

World::World(Resources resources) : resources_(std::move(resources)) {}

World::~World() {
    // Quitting: every component hears OnDisable and OnDestroy, then the objects go.
    for (auto& object : objects_) {
        // Roots are enough: MarkForDestroy descends to the children.
        if (object->transform_.parent_ == nullptr) {
            MarkForDestroy(*object);
        }
    }
    DestroyPending();
    // Set only after the callbacks have run: from here on Destroy is ignored, since objects_ is
    // being emptied. The slots go last, so they still exist while the objects are destructed.
    tearingDown_ = true;
    objects_.clear();
    slots_.Clear();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), nextSerial_++);
    // Stays valid after the move, and when objects_ grows, because the vector holds pointers to
    // heap objects.
    GameObject& ref = *object;
    ref.sceneId_ = scenes_.activeSceneId();
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        ref.transform_.SetParent(parent, false);
        // A child made under a doomed parent is doomed too; the parent's own marking has already
        // walked its children and would miss it.
        if (parent->destroyPending_) {
            MarkForDestroy(ref);
        }
    }
    return ref;
}

void World::Destroy(GameObject& object) {
    if (tearingDown_ || object.destroyPending_) {
        return;
    }
    MarkForDestroy(object);
}

// Marks parents before their children, so a parent's components are torn down first. An object
// already marked stops the descent, which keeps it from being queued twice.
void World::MarkForDestroy(GameObject& object) {
    if (object.destroyPending_) {
        return;
    }
    object.destroyPending_ = true;
    pendingDestroy_.push_back(&object);
    for (GameObject* child : object.transform_.children_) {
        MarkForDestroy(*child);
    }
}

// Each batch is taken out of the queue before its callbacks run. An OnDestroy that destroys more
// objects fills a fresh queue, and the loop goes on until none is left.
void World::DestroyPending() {
    while (!pendingDestroy_.empty()) {
        DestroyNow(std::exchange(pendingDestroy_, {}));
    }
}

void World::DestroyNow(std::vector<GameObject*> doomed) {
    for (GameObject* object : doomed) {
        object->inDestroyBatch_ = true;
    }
    for (GameObject* object : doomed) {
        // By index with the size read anew, so a component added by a callback does not break the
        // walk. OnDestroy goes only to components that were awoken.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& c = *object->components_[i];
            object->Deactivate(c);
            routines_.StopAll(&c);
            if (c.awoken_) {
                c.OnDestroy();
            }
        }
    }
    for (GameObject* object : doomed) {
        GameObject* parent = object->transform_.parent_;
        // Only a surviving parent needs its child list mended; a parent in the same batch goes
        // away together with its list.
        if (parent != nullptr && !parent->inDestroyBatch_) {
            auto& siblings = parent->transform_.children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), object));
        }
    }
    // Memory is freed only after the whole batch has had its callbacks, so one doomed object can
    // still reach another in OnDestroy. The survivors keep their creation order.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->inDestroyBatch_; });
}

// Slots index live_ and must stay below kLiveKinds; -1 means the kind is not tracked.
int World::LiveSlot(ComponentKind kind) {
    switch (kind) {
        case ComponentKind::SpriteRenderer: return 0;
        case ComponentKind::ParticleSystem: return 1;
        case ComponentKind::Canvas: return 2;
        default: return -1;
    }
}

const std::vector<Component*>& World::LiveList(ComponentKind kind) const {
    static const std::vector<Component*> none;
    const int slot = LiveSlot(kind);
    return slot < 0 ? none : live_[static_cast<std::size_t>(slot)];
}

bool World::CreatedBefore(const Component& a, const Component& b) {
    const std::uint64_t objectA = a.gameObject_->serial();
    const std::uint64_t objectB = b.gameObject_->serial();
    return objectA != objectB ? objectA < objectB : a.serial_ < b.serial_;
}

void World::JoinLive(Component& component) {
    const int slot = LiveSlot(component.kind_);
    if (slot < 0 || component.inLiveList_) {
        return;
    }
    auto& list = live_[static_cast<std::size_t>(slot)];
    component.inLiveList_ = true;
    component.liveIndex_ = list.size();
    list.push_back(&component);
}

// Removes in constant time by moving the last entry into the gap: taking A out of A, B, C leaves
// C, B. The list therefore loses its order, and CollectLive sorts its copy.
void World::LeaveLive(Component& component) {
    if (!component.inLiveList_) {
        return;
    }
    auto& list = live_[static_cast<std::size_t>(LiveSlot(component.kind_))];
    Component* last = list.back();
    list[component.liveIndex_] = last;
    last->liveIndex_ = component.liveIndex_;
    list.pop_back();
    component.inLiveList_ = false;
}

void World::RegisterUpdate(Component& component) {
    // A key is given once and kept, so a component switched off and on returns to its old place in
    // the update order. 0 means no key yet.
    if (component.updateKey_ == 0) {
        component.updateKey_ = nextUpdateKey_++;
    }
    JoinUpdates(component);
}

void World::JoinUpdates(Component& component) {
    if (component.inUpdates_) {
        return;
    }
    component.inUpdates_ = true;
    const auto at = std::lower_bound(updates_.begin(), updates_.end(), component.updateKey_,
                                     [](const UpdateEntry& e, std::uint64_t key) { return e.key < key; });
    if (at != updates_.end() && at->key == component.updateKey_) {
        at->component = &component;  // off and on again within one pass: its place is kept
        return;
    }
    const auto index = static_cast<std::size_t>(at - updates_.begin());
    updates_.insert(at, UpdateEntry{component.updateKey_, &component});
    // With keys 2, 5, 9 and the pass at 5 (index 1), key 3 goes in at index 1 and pushes 5 to
    // index 2. The cursor follows to 2, so the next step is 9; otherwise 5 would update twice.
    if (updating_ && index <= updateCursor_) {
        ++updateCursor_;  // behind the pass: it keeps its turn for the next frame
    }
}

void World::LeaveUpdates(Component& component) {
    if (!component.inUpdates_) {
        return;
    }
    component.inUpdates_ = false;
    const auto at = std::lower_bound(updates_.begin(), updates_.end(), component.updateKey_,
                                     [](const UpdateEntry& e, std::uint64_t key) { return e.key < key; });
    if (updating_) {
        at->component = nullptr;  // the pass walks by index: nothing moves until it ends
        updateHoles_ = true;
    } else {
        updates_.erase(at);
    }
}

void World::QueueStart(Component& component) { starts_.emplace_back(&component); }

void World::RunStarts() {
    if (starts_.empty()) {
        return;
    }
    // Starts may queue more starts (an object made in Start): those run next frame. The two
    // lists trade places and keep their memory.
    std::swap(starts_, runningStarts_);
    starts_.clear();
    for (auto& ref : runningStarts_) {
        Component* c = ref.get();
        // Null once the component is gone; one that was queued twice starts only once.
        if (c == nullptr || c->started_) {
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            continue;  // queued again when it is enabled
        }
        c->started_ = true;
        c->Start();
    }
    runningStarts_.clear();
}

void World::RunUpdates() {
    // Components that first ask for updates during the pass wait for the next frame.
    const std::uint64_t limit = nextUpdateKey_;
    updating_ = true;
    for (updateCursor_ = 0; updateCursor_ < updates_.size(); ++updateCursor_) {
        // A copy, since Update may insert into updates_ and move its storage.
        const UpdateEntry entry = updates_[updateCursor_];
        if (entry.component != nullptr && entry.key < limit && entry.component->started_) {
            entry.component->Update();
        }
    }
    updating_ = false;
    if (updateHoles_) {
        updateHoles_ = false;
        std::erase_if(updates_, [](const UpdateEntry& e) { return e.component == nullptr; });
    }
}

void World::LoadPendingScene() {
    auto name = scenes_.TakePending();
    if (!name) {
        return;
    }
    for (auto& object : objects_) {
        // Only a root's persistent flag counts: its descendants stay or go with it.
        if (object->transform_.parent_ == nullptr && !object->persistent_) {
            MarkForDestroy(*object);
        }
    }
    // The old objects go before the new scene is activated, so what the builder creates carries
    // the new scene's id and never meets them.
    DestroyPending();
    scenes_.Activate(*name);
    scenes_.BuilderOf(*name)(*this);
}

void World::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    if (pauseTap_) pauseTap_(paused);
    // By index: a listener may make objects or components, which hear the next change.
    const std::size_t objects = objects_.size();
    // Destroy only marks, so the indices hold while listeners run.
    for (std::size_t i = 0; i < objects; ++i) {
        GameObject& object = *objects_[i];
        if (object.destroyPending_) continue;
        const std::size_t count = object.components_.size();
        for (std::size_t c = 0; c < count; ++c) {
            Component& component = *object.components_[c];
            if (component.isActiveAndEnabled()) component.OnApplicationPause(paused);
        }
    }
}

void World::Tick(Micros unscaled) { RunFrame(unscaled, time_.ScaledAdvance(unscaled)); }

void World::RunFrame(Micros unscaled, Micros scaled) {
    time_.BeginFrame(unscaled, scaled);
    // Catches up on the fixed steps due by the new game time; a remainder shorter than a step
    // waits for a later frame.
    while (time_.fixedNow() + Time::kFixedStep <= time_.now()) {
        time_.AdvanceFixed();
        routines_.RunFixedStep();
    }
    input_.BeginFrame();
    RunStarts();
    RunUpdates();
    routines_.RunFramePass();
    tweens_.Update();
    routines_.RunEndOfFrame();
    DestroyPending();
    LoadPendingScene();
}

std::optional<World::Wake> World::NextWake() const {
    std::optional<Wake> best;
    auto consider = [&best](Wake candidate) {
        // On a tie the first candidate stays. Game-time wakes are considered first, so their exact
        // landing time is kept.
        if (!best || candidate.unscaled < best->unscaled) {
            best = candidate;
        }
    };
    auto considerScaled = [&](Micros scaled) {
        Micros wait = 0;
        if (time_.UnscaledUntil(scaled, wait)) {
            // An overdue wake is clamped to now, so game time never has to step backwards.
            consider(Wake{time_.unscaledNow() + wait, std::max(scaled, time_.now())});
        }
    };
    const auto wakes = routines_.NextWakeUps();
    if (wakes.scaled) {
        considerScaled(*wakes.scaled);
    }
    if (wakes.fixedStep) {
        considerScaled(time_.fixedNow() + Time::kFixedStep);
    }
    if (auto end = tweens_.NextEnd()) {
        considerScaled(*end);
    }
    if (wakes.unscaled) {
        consider(Wake{std::max(*wakes.unscaled, time_.unscaledNow()), std::nullopt});
    }
    if (wakes.nextFrame || input_.HasPendingEvents() || !starts_.empty() || !pendingDestroy_.empty() ||
        scenes_.LoadDue()) {
        consider(Wake{time_.unscaledNow() + Time::kHeadlessFrame, std::nullopt});
    }
    return best;
}

std::optional<Micros> World::NextWakeUp() const {
    auto wake = NextWake();
    return wake ? std::optional<Micros>(wake->unscaled) : std::nullopt;
}

bool World::QuietForAFrame() const {
    if (tweens_.ActiveCount() > 0) {
        return false;
    }
    for (const Component* burst : LiveList(ParticleSystem::kKind)) {
        if (static_cast<const ParticleSystem*>(burst)->isPlaying()) {
            return false;
        }
    }
    const auto wake = NextWake();
    // Strictly later: waiting input yields a wake exactly one headless frame ahead, which does not
    // count as quiet.
    return !wake || wake->unscaled > time_.unscaledNow() + Time::kHeadlessFrame;
}

bool World::FastForwardStep(std::optional<Micros> limit) {
    const auto wake = NextWake();
    // At 1,000,000 with a wake at 1,500,000 and a limit of 1,200,000, this ticks 200,000 and
    // returns true. Once the limit is reached it returns true without moving time, so a caller
    // looping on the result has to check the clock too.
    if (!wake || (limit && wake->unscaled > *limit)) {
        if (limit && *limit > time_.unscaledNow()) {
            Tick(*limit - time_.unscaledNow());
        }
        return wake.has_value();
    }
    const Micros unscaled = wake->unscaled - time_.unscaledNow();
    // Land on the wake-up's exact game time, whatever the time scale's rounding would give.
    RunFrame(unscaled, wake->scaled ? *wake->scaled - time_.now() : time_.ScaledAdvance(unscaled));
    return true;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        // Skipping doomed objects lets a replacement of the same name be found within the same
        // frame.
        if (object->transform_.parent_ == nullptr && object->name() == name && !object->destroyPending_) {
            return object.get();
        }
    }
    return nullptr;
}

}  // namespace engine
