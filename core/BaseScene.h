#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Popup.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Gemwick::Core {

// A screen's controller: it opens popups from templates by name over a dark panel each, and
// keeps both on stacks so that the top popup is the one the back key and the panel close. The
// daily bonus calendar is the one popup without a panel: it opens on `worldCanvas` when the
// scene has one, and its entry on the panel stack is empty.
class BaseScene : public engine::Component {
public:
    // Builds the popup's object under the canvas and gives its popup component.
    using PopupTemplate = std::function<Popup&(engine::GameObject& canvas)>;

    static constexpr float kPanelOpacity = 0.859375f;
    static constexpr float kFastAlertPanelOpacity = 0.1f;
    static constexpr float kPanelFadeSeconds = 0.2f;
    static constexpr std::string_view kPanelFreePopup = "Popups/DailyBonusPopup";

    engine::GameObject* canvas = nullptr;
    // The canvas of the daily bonus calendar; `canvas` without one.
    engine::GameObject* worldCanvas = nullptr;
    std::vector<engine::Ref<engine::GameObject>> currentPopups;
    std::vector<engine::Ref<engine::GameObject>> currentPanels;
    // The popup templates, by resource name ("Popups/WinPopup").
    std::map<std::string, PopupTemplate, std::less<>> popupTemplates;

    // Opens the named popup above a new panel; `onOpened` receives it before its AfterOpen.
    // `darkenBackground` changes nothing: every popup but the daily bonus calendar gets its panel.
    // Null (and no panel) for a name without a template, or a popup that is not a T.
    template <class T>
    T* OpenPopup(std::string_view popupName, std::function<void(T&)> onOpened = {}, bool darkenBackground = true,
                 bool closeOnOverlayClick = false) {
        (void)darkenBackground;
        Popup* popup = Open(popupName, closeOnOverlayClick, [&onOpened](Popup& opened) {
            if (auto* typed = dynamic_cast<T*>(&opened); typed != nullptr && onOpened) onOpened(*typed);
        });
        return dynamic_cast<T*>(popup);
    }

    // Closes the top popup, as its own Close does; nothing with an empty stack.
    void CloseCurrentPopup();
    // Called by a closing popup: takes it off the stack, wherever it stands (a notice that closes
    // itself may lie under a later popup), and fades its panel away.
    void ClosePopup(const Popup& popup);
    // The top popup, or null.
    Popup* currentPopup() const;

protected:
    // On Android the screen recording runs while a scene controller lives.
    void Start() override;
    void OnDestroy() override;

private:
    // The dark panel of a popup, pushed on the panel stack.
    void OpenPanel(std::string_view popupName, bool closeOnOverlayClick);
    Popup* Open(std::string_view popupName, bool closeOnOverlayClick, const std::function<void(Popup&)>& onOpened);
};

}  // namespace Gemwick::Core
