// Must not compile: a lambda whose captures a routine would read after the lambda is gone.
// The test suite builds this file and expects the routine's own error message.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace {

class Owner : public engine::Component {
public:
    void Begin() {
        int moves = 3;
        auto later = [this, moves]() -> engine::Routine {
            co_await engine::WaitSeconds{1.0f};
            remaining = moves;
        };
        StartRoutine(later());
    }

    int remaining = 0;
};

}  // namespace

void UseOwner(Owner& owner) { owner.Begin(); }
