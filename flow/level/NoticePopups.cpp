/*
 * Builds the short notices shown over the board and closes them on a timer. Each Create makes its
 * window through Build and sets a first text; Start then runs a routine that waits the subclass's
 * Seconds() and closes the popup. A subclass that changes its text while opening does so in its
 * own Start, which also calls NoticePopup::Start to keep the timer.
 */
#include "flow/level/NoticePopups.h"

#include "board/GameBoard.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::Game::Popups {

template <class T>
T& NoticePopup::Build(engine::GameObject& canvas, const char* name) {
    engine::GameObject& window = Widgets::Window(canvas, name, {900, 280});
    Widgets::AnimateClose(window);
    T& popup = window.AddComponent<T>();
    popup.text = &Widgets::Label(window, "Text", {0.5f, 0.5f}, {0, 0}, {820, 200}, 64, Widgets::kTitleColor);
    return popup;
}

void NoticePopup::Start() {
    Popup::Start();
    StartRoutine(CloseLater(Seconds()));
}

engine::Routine NoticePopup::CloseLater(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Close();
}

SpecialCandiesAwardPopup& SpecialCandiesAwardPopup::Create(engine::GameObject& canvas) {
    auto& popup = Build<SpecialCandiesAwardPopup>(canvas, "SpecialCandiesAwardPopup");
    popup.text->text = "Sweet! Bonus candies";
    return popup;
}

FastAlertPopup& FastAlertPopup::Create(engine::GameObject& canvas) {
    auto& popup = Build<FastAlertPopup>(canvas, "FastAlertPopup");
    popup.text->text = "Only a few moves left!";
    return popup;
}

// Create's text speaks of moves; it is replaced only when scene, board and level are all there and
// the level is limited by time. So gameScene has to be set before Start runs.
void FastAlertPopup::Start() {
    const Scenes::GameScene* scene = gameScene.get();
    if (scene != nullptr && scene->gameBoard != nullptr && scene->gameBoard->level() &&
        scene->gameBoard->level()->limitType == Common::LimitType::Time) {
        text->text = "Hurry up! Time is running out!";
    }
    NoticePopup::Start();
}

RegenLevelPopup& RegenLevelPopup::Create(engine::GameObject& canvas) {
    auto& popup = Build<RegenLevelPopup>(canvas, "RegenLevelPopup");
    popup.text->text = "Regenerating level.";
    return popup;
}

void RegenLevelPopup::Start() {
    NoticePopup::Start();
    StartRoutine(CycleDots());
}

engine::Routine RegenLevelPopup::CycleDots() {
    static constexpr const char* kTexts[] = {"Regenerating level.", "Regenerating level..", "Regenerating level..."};
    // One round takes 3 * 0.4 = 1.2 s, so 100 rounds would take 120 s, far beyond the 3 s after
    // which CloseLater closes the notice.
    for (int round = 0; round < kMaxRounds; ++round) {
        for (const char* line : kTexts) {
            text->text = line;
            co_await engine::WaitSeconds{kDotSeconds};
        }
    }
}

}  // namespace Gemwick::Game::Popups
