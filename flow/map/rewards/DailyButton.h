#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class AnimatedButton;
class BaseScene;
}  // namespace Gemwick::Core

// The daily bonus button of the map: locked before level 6, the time left until the next gift,
// or "READY". On the map's first visit of a run with a gift waiting it opens the calendar by
// itself; otherwise it lets the map decide on a start popup. The button checks again every
// 30 seconds of real time, whatever the game's time scale, and every second in the last hour,
// when its countdown shows the seconds.
class DailyButton : public engine::Component {
public:
    static constexpr std::string_view READY = "READY";
    static constexpr float DAILY_LEVEL_START_FROM = 6.0f;
    static constexpr float kRecheckSeconds = 30.0f;

    // The map scene the calendar opens on.
    engine::Ref<Gemwick::Core::BaseScene> levelScene;
    // The map's own check for a start popup, run when the calendar does not open by itself.
    std::function<void()> checkStartPopup;
    // Locked, waiting, ready.
    std::array<std::string, 3> sprites{"dailyLocked", "dailyWaiting", "dailyReady"};
    engine::ui::Image* image = nullptr;
    engine::ui::Text* textField = nullptr;
    // The band under the text, hidden while locked.
    engine::GameObject* timeBand = nullptr;
    Gemwick::Core::AnimatedButton* button = nullptr;
    bool canClaimPrize = false;
    // Until the first check of this map visit.
    bool isStart = true;

    // Looks at the player record and the clock and shows what it finds. A broken streak is
    // written to the record in memory only; the next claim saves it.
    void DailyCheck();
    // The press: a fresh check, then the calendar.
    void OnPressed();
    // A gift was claimed: the streak moves on a day and is saved.
    void SetBonusDay();
    // Opens "Popups/DailyBonusPopup" on the map with today's day and whether it can be claimed.
    void OpenDailyPopup();

    // The button under `parent`, its box placed by the caller.
    static DailyButton& Create(engine::GameObject& parent, Gemwick::Core::BaseScene& scene,
                               std::function<void()> checkStartPopup = {});

protected:
    void Start() override;

private:
    // Opens the calendar or lets the map decide once the map has faded in, then checks again
    // every 30 seconds (every second in the last hour).
    engine::Routine RecheckLoop();

    // Before the calendar's first level: the band says from which level, a press tells it.
    bool locked_ = true;
    // The seconds left at the last check while waiting, 0 otherwise.
    std::int64_t secondsLeft_ = 0;
};
