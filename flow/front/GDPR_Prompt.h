#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "flow/widgets/FrontLinks.h"

namespace engine {
class GameObject;
class Settings;
}  // namespace engine

// Asks for the acceptance of the privacy policy and the terms until it is given: on its first
// frame, when the stored settings lack the acceptance key, it hides the configured objects and
// shows the consent popup. Acceptance stores "yes" (any stored value counts) and is never asked
// again; the policy and terms links only open their pages.
class GDPR_Prompt : public engine::Component {
public:
    static constexpr float kDestroyDelay = 0.75f;

    std::string settingsKey_gdpr = "GDPR";
    std::string path_Policy;
    std::string path_Terms;
    // Builds the consent popup under the given parent; its children are "Accept" and "Panel"
    // with "Terms" and "Policy", each an AnimatedButton.
    std::function<engine::GameObject&(engine::GameObject& parent)> popupTemplate;
    engine::GameObject* popupParent = nullptr;
    std::vector<engine::Ref<engine::GameObject>> objectsToMakeInactive;
    engine::Ref<engine::GameObject> popup;
    // Where the acceptance is stored.
    engine::Settings* settings = nullptr;

    bool GetAcceptedPolicyState() const;
    void CreatePopup();
    void AcceptPolicy();
    // A legal link: its address when one is set, else the game's own page of it.
    void GoToURL(const std::string& path, Gemwick::Game::Front::LegalPage page);

    // The consent popup of the game: a window with the text, Accept, and the two links.
    static engine::GameObject& BuildPopup(engine::GameObject& parent);

protected:
    void Start() override;

private:
    engine::Routine FadeOutAndDestroy();
    bool accepted_ = false;
};
