#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class World;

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

    const std::string& activeScene() const { return active_; }
    int activeSceneId() const { return activeId_; }

private:
    friend class World;

    std::optional<std::string> TakePending();
    const Builder& BuilderOf(const std::string& name) const { return builders_.at(name); }
    void Activate(std::string name) {
        active_ = std::move(name);
        ++activeId_;
    }

    std::map<std::string, Builder> builders_;
    std::optional<std::string> pending_;
    std::string active_;
    int activeId_ = 0;
};

}  // namespace engine
