#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
struct SceneLoadOperation;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// The first scene: the game's logo fades in while the home scene loads behind it with its
// activation held, stays, and fades out; the home scene may take over as soon as the fade-in
// has ended, which ends this scene and its routine with it.
class SplashScreen : public engine::Component {
public:
    engine::ui::Image* logo = nullptr;
    // The game's name under the logo, shown and faded with it.
    engine::ui::Text* title = nullptr;
    float duration = 1.5f;
    std::string targetScene = "HomeScene";
    float preFadeDuration = 0.4f;
    float fadeDuration_In = 0.8f;
    float fadeDuration_Out = 0.5f;
    float targetAlpha = 1;
    engine::Color interimColor;

    // The splash scene's objects: a canvas with the background and the logo.
    static SplashScreen& Create(engine::World& world);

    // The load of the target scene, once asked for.
    const std::shared_ptr<engine::SceneLoadOperation>& load() const { return load_; }

protected:
    void Start() override;

private:
    engine::Routine Run();
    void SetOpacity(float alpha);
    std::shared_ptr<engine::SceneLoadOperation> load_;
};
