#include "engine/SceneManager.h"

#include <stdexcept>
#include <utility>

namespace engine {

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

void SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        throw std::out_of_range("SceneManager.LoadScene: no scene named \"" + name + "\"");
    }
    pending_ = name;
}

std::optional<std::string> SceneManager::TakePending() { return std::exchange(pending_, std::nullopt); }

}  // namespace engine
