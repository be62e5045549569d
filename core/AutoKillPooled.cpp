#include "core/AutoKillPooled.h"

#include "core/ObjectPool.h"
#include "engine/World.h"

namespace Gemwick::Core {

void AutoKillPooled::Update() {
    accTime += world().time().deltaTime();
    if (accTime >= time) {
        if (auto* marker = gameObject().GetComponent<PooledObject>(); marker != nullptr && marker->pool != nullptr) {
            marker->pool->ReturnObject(gameObject());
        } else {
            gameObject().SetActive(false);
        }
    }
}

}  // namespace Gemwick::Core
