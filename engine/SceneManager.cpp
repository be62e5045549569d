/*
 * Holds one requested load at most, as a plain name or as a shared background operation.
 * TakePending hands it over once it may happen. A request for an unknown name throws before
 * anything changes, so the earlier request stays.
 */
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
    async_.reset();
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        throw std::out_of_range("SceneManager.LoadSceneAsync: no scene named \"" + name + "\"");
    }
    pending_.reset();
    async_ = std::make_shared<SceneLoadOperation>();
    async_->sceneName = name;
    async_->allowSceneActivation = false;
    return async_;
}

std::optional<std::string> SceneManager::TakePending() {
    if (pending_) return std::exchange(pending_, std::nullopt);
    if (async_ == nullptr) return std::nullopt;
    if (!async_->allowSceneActivation) {
        async_->progress = 0.9f;
        return std::nullopt;
    }
    // Detached before it is marked done, so the next call finds nothing to load while the
    // requester's own pointer still sees progress 1.
    const std::shared_ptr<SceneLoadOperation> load = std::exchange(async_, nullptr);
    load->progress = 1;
    load->isDone = true;
    return load->sceneName;
}

}  // namespace engine
