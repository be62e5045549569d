#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/Hook.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Tandry::GameTools {

class TutorialHandler;

// One guided step: a hint over the darkened board that ends on the player's next tap, or, for
// a step that shows a swap, on that swap.
struct TutTask {
    // Board cells (x + y × width): the ones the step waits on, and the ones shown through the
    // darkening. With no clickable cell any tap completes the step.
    std::vector<int> clickableObjsIndexes;
    std::vector<int> hilightedObjsIndexes;
    // An authoring note, never shown.
    std::string description;
    // The hint object shown for the step; may be empty.
    Gemwick::Core::Template hint;
    // The step teaches a move: its clickable cells are the two cells of a swap (the board's first
    // playable one when none are listed), the cells of the match it makes are shown too, the board
    // takes no other swap, and the step completes when the player makes it.
    bool showsSwap = false;
    // A widget of the scene's canvas (by its path under the canvas) shown through the darkening.
    std::string hilightedWidget;
    bool isComplete = false;

    // Filled when the step is set up: the cells it waits on and the cells it shows.
    std::vector<int> clickableObjs;
    std::vector<int> hilightedObjs;
};

class Tutorial;

// A tutorial definition: its steps in order. The step records are shared with every tutorial
// made from it.
struct SO_Tutorial {
    std::vector<std::shared_ptr<TutTask>> tuts;
    bool isActive = false;
    bool isEnded = false;

    // A new, inactive tutorial over the same step records, every step not complete.
    std::unique_ptr<Tutorial> GetTutorial() const;
};

// What the running tutorial tells, one set in each world (`world.Get<TutorialEvents>()`): a step
// has been set up and shows; the current step was completed; the tutorial ended.
struct TutorialEvents {
    Hook<> cb_NewTutLoaded;
    Hook<> cb_TutCompleted;
    Hook<> cb_TutorialCompleted;
};

// A running tutorial: advanced by its handler every frame.
class Tutorial {
public:
    std::vector<std::shared_ptr<TutTask>> tuts;
    bool isActive = false;
    bool isEnded = false;
    TutTask* currentTut = nullptr;
    int currentTutNum = -1;
    const engine::Camera* cam = nullptr;
    // The handler whose object runs the step routines; set on the first update.
    TutorialHandler* scene = nullptr;
    std::vector<engine::Ref<engine::GameObject>> tempObjects;
    // A step is being set up: taps are ignored.
    bool isWaiting = false;

    void Update(TutorialHandler& handler);
    // Finishes the step before (its hint objects go) and sets up the next one, or ends.
    void LoadNewTut();

private:
    void CheckForClicks();
};

struct TutorialData {
    std::shared_ptr<SO_Tutorial> tutorial;
    int levelNum = 0;
};

// The tutorials of the game scene: which level has which, the running one, and the darkening
// with the hint objects over the board.
class TutorialHandler : public engine::Component {
public:
    static constexpr float kSetUpSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.5f;

    std::vector<TutorialData> tutorials;
    std::unique_ptr<Tutorial> currentTutorial;
    // The darkening, made of pieces that leave the step's cells and widget uncovered; hidden
    // while no step shows.
    engine::GameObject* tutorialBackground = nullptr;
    // Where hint objects are created, above the darkening.
    engine::GameObject* canvasContainer = nullptr;
    engine::Color fadeInColor{0, 0, 0, 0.72f};
    // The level scene whose board the steps point at; none in a scene without a board.
    Gemwick::Game::Scenes::GameScene* gameScene = nullptr;

    // Clears the definitions' flags and every step's completion.
    explicit TutorialHandler(std::vector<TutorialData> tutorials);

    // The handler with its darkening and hint container, on top of everything on `canvas` so far.
    static TutorialHandler& Create(engine::GameObject& owner, engine::GameObject& canvas,
                                   std::vector<TutorialData> tutorials);

    // Starts the first tutorial listed for the level; false when it has none.
    bool LoadLevelTutorial(int levelNum);
    // Ends the running tutorial at once, without its events: its set-up stops, its hint objects
    // and the darkening go, and the board takes any swap again.
    void StopTutorial();

    void SetTutorialBlackBackground_On();
    void SetTutorialBlackBackground_Off();
    void EndTutorial();

    // While a tutorial runs the board takes input only during a step that shows a swap (and then
    // only that swap).
    bool HoldsBoardInput() const;
    // The colour the darkening shows now.
    engine::Color backgroundColor() const { return fadeColor_; }

    // The step set-up (a swap step waits for the board to settle) and the darkening's fade, run on
    // this object.
    engine::Routine InitializeNewTut();
    engine::Routine FadeIn();
    void StartStepSetUp();
    // The darkening's pieces and the hint of the step showing, laid out for the screen.
    void ArrangeStep(TutTask& step);
    // The board's cells the step will point at, and the swap the board then takes alone.
    void ResolveStep(TutTask& step);

protected:
    void Awake() override;
    void Update() override;

private:
    void ApplyFade(engine::Color color);
    // The board is moving candies (a settle or a swap): no swap can be shown yet.
    bool BoardSettling() const;
    // The screen rectangles (pixels from the bottom-left) of the step's cells and widget.
    std::vector<engine::Rect> HighlightRects(const TutTask& step) const;

    std::vector<Subscription> subscriptions_;
    engine::RoutineHandle setUp_;
    engine::RoutineHandle fade_;
    engine::Color fadeColor_{0, 0, 0, 0};
    int arrangedWidth_ = 0;
    int arrangedHeight_ = 0;
};

}  // namespace Tandry::GameTools
