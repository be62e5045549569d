#include "services/GameEvents.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace Tandry {

GameEvents::GameEvents(const engine::World& world) noexcept : mainThreadMark_(world.mainThreadMark()) {}

void GameEvents::RaisedOffMainThread(const char* hook) const {
    const std::string message = std::string("GameEvents: ") + hook +
                                " raised on a thread that is not its world's main thread; post the work to the "
                                "world's dispatcher";
#ifndef NDEBUG
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
#else
    if (offThreadRaises_.fetch_add(1, std::memory_order_relaxed) == 0) {
        engine::log::Error(message);
    }
#endif
}

}  // namespace Tandry
