#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Gemwick::Core {

class BaseScene;

// A dialog opened by a scene controller from a template by name. Closing hands it back to the
// scene (which pops it and fades its panel) and, with an animator, plays "Close" before the
// object goes half a second later.
class Popup : public engine::Component {
public:
    static constexpr float kDestroyDelay = 0.5f;

    engine::Ref<BaseScene> parentScene;
    std::vector<std::function<void()>> onOpen;
    std::vector<std::function<void()>> onClose;
    engine::Animator* animator = nullptr;

    // Closes this popup; a second call while it closes does nothing.
    void Close();
    bool closing() const { return closing_; }
    // Waits, then destroys the popup object.
    virtual engine::Routine DestroyPopup();
    // Runs once the popup is on the stack.
    virtual void AfterOpen() {}

protected:
    void Awake() override;
    void Start() override;

private:
    bool closing_ = false;
};

}  // namespace Gemwick::Core
