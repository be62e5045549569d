#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class World;

// A scene load in the background. The engine builds a scene in one go, so the load is ready at
// the end of the frame it was asked in; while `allowSceneActivation` is false the scene waits
// there, and it replaces the current one at the end of the first frame in which it is allowed.
struct SceneLoadOperation {
    std::string sceneName;
    bool allowSceneActivation = true;
    // Ready to activate (0.9 while held, as far as a held load goes; 1 once active).
    float progress = 0;
    bool isDone = false;
};

// Scenes registered by name with a builder that creates their objects. A load asked for during
// a frame happens at the end of that frame: every object that does not survive scene loads is
// destroyed, then the builder runs.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    void Register(std::string name, Builder builder);
    bool Has(const std::string& name) const { return builders_.contains(name); }

    // Throws std::out_of_range for a name that was never registered.
    void LoadScene(const std::string& name);
    // Loads the scene in the background; `allowSceneActivation` starts false, so the scene waits
    // until it is allowed. A later load of either kind replaces a load still held.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

    const std::string& activeScene() const { return active_; }
    int activeSceneId() const { return activeId_; }

private:
    friend class World;

    std::optional<std::string> TakePending();
    // A load is due at the end of this frame.
    bool LoadDue() const { return pending_.has_value() || (async_ != nullptr && async_->allowSceneActivation); }
    const Builder& BuilderOf(const std::string& name) const { return builders_.at(name); }
    void Activate(std::string name) {
        active_ = std::move(name);
        ++activeId_;
    }

    std::map<std::string, Builder> builders_;
    std::optional<std::string> pending_;
    std::shared_ptr<SceneLoadOperation> async_;
    std::string active_;
    int activeId_ = 0;
};

}  // namespace engine
