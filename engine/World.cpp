#include "engine/World.h"

#include <algorithm>

#include "engine/Camera.h"

namespace engine {

World::World(Resources resources) : resources_(std::move(resources)) {}

World::~World() {
    // Quitting: every component hears OnDisable and OnDestroy, then the objects go.
    for (auto& object : objects_) {
        if (object->transform_.parent_ == nullptr) {
            MarkForDestroy(*object);
        }
    }
    DestroyPending();
    tearingDown_ = true;
    objects_.clear();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), nextSerial_++);
    GameObject& ref = *object;
    ref.sceneId_ = scenes_.activeSceneId();
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        ref.transform_.SetParent(parent, false);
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
        if (parent != nullptr && !parent->inDestroyBatch_) {
            auto& siblings = parent->transform_.children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), object));
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->inDestroyBatch_; });
}

void World::RegisterUpdate(Component& component) {
    component.updateRegistered_ = true;
    updates_.emplace_back(&component);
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
    bool gone = false;
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updates_[i].get();
        if (c == nullptr) {
            gone = true;
            continue;
        }
        if (c->started_ && c->live_) {
            c->Update();
        }
    }
    if (gone) {
        std::erase_if(updates_, [](const Ref<Component>& r) { return !r; });
    }
}

void World::LoadPendingScene() {
    auto name = scenes_.TakePending();
    if (!name) {
        return;
    }
    for (auto& object : objects_) {
        if (object->transform_.parent_ == nullptr && !object->persistent_) {
            MarkForDestroy(*object);
        }
    }
    DestroyPending();
    scenes_.Activate(*name);
    scenes_.BuilderOf(*name)(*this);
}

void World::Tick(Micros unscaled) { RunFrame(unscaled, time_.ScaledAdvance(unscaled)); }

void World::RunFrame(Micros unscaled, Micros scaled) {
    time_.BeginFrame(unscaled, scaled);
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
        if (!best || candidate.unscaled < best->unscaled) {
            best = candidate;
        }
    };
    auto considerScaled = [&](Micros scaled) {
        Micros wait = 0;
        if (time_.UnscaledUntil(scaled, wait)) {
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
        scenes_.pending_) {
        consider(Wake{time_.unscaledNow() + Time::kHeadlessFrame, std::nullopt});
    }
    return best;
}

std::optional<Micros> World::NextWakeUp() const {
    auto wake = NextWake();
    return wake ? std::optional<Micros>(wake->unscaled) : std::nullopt;
}

bool World::FastForwardStep(std::optional<Micros> limit) {
    const auto wake = NextWake();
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
        if (object->transform_.parent_ == nullptr && object->name() == name && !object->destroyPending_) {
            return object.get();
        }
    }
    return nullptr;
}

}  // namespace engine
