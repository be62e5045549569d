/*
 * Gives components their access to the owning object and world, and turns enabling, updates and
 * routines into calls on them. The flags set here are also read by GameObject when it activates a
 * component.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // The flag is kept for later: Activate checks it when the object becomes active.
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        gameObject_->Activate(*this);
    } else {
        gameObject_->Deactivate(*this);
    }
}

void Component::WantUpdate() {
    wantsUpdate_ = true;
    // Otherwise Activate registers the component when it goes live.
    if (live_) {
        world().RegisterUpdate(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled() || gameObject_->destroyed()) {
        return {};
    }
    return world().routines().Start(std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) {
        world().routines().Stop(handle);
        // Emptying the caller's handle makes a second stop harmless.
        handle = {};
    }
}

void Component::StopAllRoutines() { world().routines().StopAll(this); }

bool Component::IsRunning(RoutineHandle handle) const { return handle && world().routines().IsRunning(handle); }

}  // namespace engine
