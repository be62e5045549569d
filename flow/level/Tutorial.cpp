/*
 * Runs a level's step-by-step tutorial: each step darkens the screen around its cells or widget,
 * may show a hint, and waits for a tap or a guided swap. The handler's Update drives the running
 * Tutorial, which loads a step, has the handler set it up in a routine, and then watches for its
 * completion. Set-up fills the cell lists that both the input check and the dark pieces read, and
 * isWaiting marks the time until they are ready. The dark background follows the events raised
 * when a step is ready or done.
 */
#include "flow/level/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/GameBoard.h"
#include "board/Tile.h"
#include "core/BaseScene.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/level/TutorialHint.h"
#include "flow/level/GameScene.h"

namespace Tandry::GameTools {

namespace {

// Null until the scene has a board with a level, so callers need one check before they touch the
// grid. A non-null result also proves that handler.gameScene is set.
Gemwick::Game::Common::GameBoard* BoardOf(const TutorialHandler& handler) {
    auto* board = handler.gameScene != nullptr ? handler.gameScene->gameBoard : nullptr;
    return board != nullptr && board->level() ? board : nullptr;
}

bool IsCell(const Gemwick::Game::Common::GameBoard& board, int idx) {
    return idx >= 0 && static_cast<std::size_t>(idx) < board.grid().cellPositions().size();
}

// Keeps the order of first insertion and drops repeats: adding 5, 7, 5 leaves 5, 7. The order
// matters, as a swap hint drags from the first clickable cell to the second.
void AddCell(std::vector<int>& cells, int idx) {
    if (std::find(cells.begin(), cells.end(), idx) == cells.end()) cells.push_back(idx);
}

}  // namespace

// Only the pointers are copied, so the new Tutorial shares its step objects with this one. Their
// flags must be cleared here, or a replayed level would skip the steps finished last time.
std::unique_ptr<Tutorial> SO_Tutorial::GetTutorial() const {
    auto tutorial = std::make_unique<Tutorial>();
    tutorial->tuts = tuts;
    for (const auto& step : tutorial->tuts) step->isComplete = false;
    return tutorial;
}

// A null or a completed step both mean that the next one is due. The first call sets the counter
// to -1 so that the increment in LoadNewTut lands on step 0.
void Tutorial::Update(TutorialHandler& handler) {
    if (scene == nullptr) {
        scene = &handler;
        currentTutNum = -1;
    }
    if (!isActive || isEnded) return;
    if (currentTut == nullptr || currentTut->isComplete) {
        LoadNewTut();
        if (isEnded) return;
    }
    CheckForClicks();
}

// With two steps the counter runs 0, 1, 2: 0 and 1 load a step, 1 and 2 first clear away the one
// before, and 2 ends the tutorial. An empty list ends at 0.
void Tutorial::LoadNewTut() {
    ++currentTutNum;
    if (currentTutNum > 0 && !tuts.empty()) {
        // The step before is over: its hint objects go, and the board takes any swap again.
        for (auto& object : tempObjects) {
            if (engine::GameObject* live = object.get()) live->world().Destroy(*live);
        }
        tempObjects.clear();
        if (auto* board = BoardOf(*scene)) board->SetGuidedSwap(std::nullopt);
    }
    if (currentTutNum < static_cast<int>(tuts.size())) {
        currentTut = tuts[static_cast<std::size_t>(currentTutNum)].get();
        scene->StartStepSetUp();
        return;
    }
    isEnded = true;
    scene->world().Get<TutorialEvents>().cb_TutorialCompleted.Raise();
}

// Completes the step when its condition is met; the next one loads on a later Update. Nothing
// counts while isWaiting, because the shared step may still hold the cells of an earlier run.
void Tutorial::CheckForClicks() {
    if (isWaiting || scene == nullptr) return;
    engine::World& world = scene->world();
    if (cam == nullptr) cam = world.mainCamera();
    if (currentTut == nullptr || currentTut->isComplete) return;
    auto* board = BoardOf(*scene);
    // A swap step left without cells has nothing to show and falls through to the tap test below.
    // A missing board also completes the step, as its swap could never be made.
    if (currentTut->showsSwap && !currentTut->clickableObjs.empty()) {
        // The board clears its guided swap when the player makes it.
        if (board == nullptr || !board->guidedSwap()) {
            currentTut->isComplete = true;
            world.Get<TutorialEvents>().cb_TutCompleted.Raise();
        }
        return;
    }
    const engine::Input& input = world.input();
    if (!input.GetMouseButtonDown()) return;
    // A step without cells takes a tap anywhere.
    bool counts = currentTut->clickableObjs.empty();
    if (!counts && board != nullptr && cam != nullptr) {
        // A tap on one of the step's cells.
        const engine::Vec3 point = cam->ScreenToWorldPoint(input.mousePosition());
        for (const int idx : currentTut->clickableObjs) {
            const engine::Vec3 centre = board->grid().CellPosition(idx);
            // Half a cell each way from the centre, edges included: a cell 2 wide centred on x = 5
            // takes 4 to 6.
            if (std::fabs(point.x - centre.x) <= board->grid().cellSize().x / 2 && std::fabs(point.y - centre.y) <= board->grid().cellSize().y / 2) {
                counts = true;
                break;
            }
        }
    }
    if (counts) {
        currentTut->isComplete = true;
        world.Get<TutorialEvents>().cb_TutCompleted.Raise();
    }
}

TutorialHandler::TutorialHandler(std::vector<TutorialData> list) : tutorials(std::move(list)) {
    for (const TutorialData& entry : tutorials) {
        if (entry.tutorial == nullptr) continue;
        entry.tutorial->isActive = false;
        entry.tutorial->isEnded = false;
        for (const auto& step : entry.tutorial->tuts) step->isComplete = false;
    }
}

// Hints get a container of their own because ArrangeStep treats every child of the background as a
// dark piece to reuse, recolour or switch off. The background starts empty and inactive.
TutorialHandler& TutorialHandler::Create(engine::GameObject& owner, engine::GameObject& canvas,
                                         std::vector<TutorialData> tutorials) {
    auto& handler = owner.AddComponent<TutorialHandler>(std::move(tutorials));
    engine::GameObject& background = engine::ui::CreateWidget(canvas, "TutorialBackground");
    background.GetComponent<engine::ui::RectTransform>()->Stretch();
    background.SetActive(false);
    handler.tutorialBackground = &background;
    engine::GameObject& container = engine::ui::CreateWidget(canvas, "TutorialHints");
    container.GetComponent<engine::ui::RectTransform>()->Stretch();
    handler.canvasContainer = &container;
    return handler;
}

void TutorialHandler::Awake() {
    WantUpdate();
    TutorialEvents& events = world().Get<TutorialEvents>();
    subscriptions_.push_back(events.cb_NewTutLoaded.Subscribe(this, &TutorialHandler::SetTutorialBlackBackground_On));
    subscriptions_.push_back(events.cb_TutCompleted.Subscribe(this, &TutorialHandler::SetTutorialBlackBackground_Off));
    subscriptions_.push_back(events.cb_TutorialCompleted.Subscribe(this, &TutorialHandler::EndTutorial));
}

// The first entry for the level that has a tutorial wins. A running tutorial is stopped before it
// is replaced, but left alone when no entry matches.
bool TutorialHandler::LoadLevelTutorial(int levelNum) {
    for (const TutorialData& entry : tutorials) {
        if (entry.levelNum != levelNum || entry.tutorial == nullptr) continue;
        StopTutorial();
        currentTutorial = entry.tutorial->GetTutorial();
        currentTutorial->isActive = true;
        return true;
    }
    return false;
}

// Can be called with nothing running. Set-up is stopped first, or it could wake later and prepare
// a step of the tutorial that replaces this one. The hints live under the canvas, so they are
// destroyed before the reset loses track of them.
void TutorialHandler::StopTutorial() {
    StopRoutine(setUp_);
    StopRoutine(fade_);
    if (currentTutorial != nullptr) {
        for (auto& object : currentTutorial->tempObjects) {
            if (engine::GameObject* live = object.get()) world().Destroy(*live);
        }
        currentTutorial.reset();
    }
    SetTutorialBlackBackground_Off();
    if (auto* board = BoardOf(*this)) board->SetGuidedSwap(std::nullopt);
}

void TutorialHandler::Update() {
    if (currentTutorial == nullptr) return;
    // A popup over the scene (the pause popup, a shop) holds the tutorial where it is.
    if (gameScene != nullptr && gameScene->baseScene != nullptr && !gameScene->baseScene->currentPopups.empty()) return;
    const engine::Screen& screen = world().screen();
    Tutorial& tutorial = *currentTutorial;
    // The layout fits one screen size, so a resize lays the step out again. A waiting step is left
    // out: its cells are not resolved yet, and set-up arranges it at the end.
    if (tutorial.currentTut != nullptr && !tutorial.isWaiting && !tutorial.isEnded &&
        (screen.width != arrangedWidth_ || screen.height != arrangedHeight_)) {
        ArrangeStep(*tutorial.currentTut);
    }
    tutorial.Update(*this);
}

// True while a tutorial runs, also between steps and on tap steps. The exception is a swap step
// that is ready and not yet done, when the player has to reach the board.
bool TutorialHandler::HoldsBoardInput() const {
    const Tutorial* tutorial = currentTutorial.get();
    if (tutorial == nullptr || !tutorial->isActive || tutorial->isEnded) return false;
    const TutTask* step = tutorial->currentTut;
    const bool swapShows = step != nullptr && !tutorial->isWaiting && !step->isComplete && step->showsSwap &&
                           !step->clickableObjs.empty();
    return !swapShows;
}

void TutorialHandler::StartStepSetUp() {
    StopRoutine(setUp_);
    setUp_ = StartRoutine(InitializeNewTut());
}

// Waits, then prepares the step in a fixed order: cells, hint, layout, event. currentTutorial is
// read again after the waits, since it may have changed while the routine slept.
engine::Routine TutorialHandler::InitializeNewTut() {
    if (currentTutorial == nullptr) co_return;
    currentTutorial->isWaiting = true;
    co_await engine::WaitSeconds{kSetUpSeconds};
    // A swap is shown on a settled board: one picked while candies still fall would not be there.
    if (currentTutorial != nullptr && currentTutorial->currentTut != nullptr && currentTutorial->currentTut->showsSwap &&
        BoardSettling()) {
        co_await engine::WaitUntil{[this] { return !BoardSettling(); }};
    }
    Tutorial* tutorial = currentTutorial.get();
    if (tutorial == nullptr || tutorial->currentTut == nullptr) co_return;
    TutTask& step = *tutorial->currentTut;
    // ResolveStep only adds cells, so those of an earlier run must go first.
    step.clickableObjs.clear();
    step.hilightedObjs.clear();
    ResolveStep(step);
    if (step.hint && canvasContainer != nullptr) {
        engine::GameObject& hint = step.hint(*canvasContainer);
        hint.transform().SetLocalPosition({0, 0, 0});
        hint.transform().SetLocalScale({1, 1, 1});
        tutorial->tempObjects.emplace_back(&hint);
    }
    // Comes after the hint is in tempObjects, because ArrangeStep also places the hints. isWaiting
    // drops before the event, so listeners find a step that is ready.
    ArrangeStep(step);
    tutorial->isWaiting = false;
    world().Get<TutorialEvents>().cb_NewTutLoaded.Raise();
}

// No board counts as settled, so the wait in InitializeNewTut ends if the board goes away.
bool TutorialHandler::BoardSettling() const {
    const auto* board = BoardOf(*this);
    return board != nullptr && (board->inputLocked() || board->currentlySwapping());
}

// Drops configured indexes that are repeated or outside the grid. Without a board the lists stay
// empty, and CheckForClicks then accepts any tap.
void TutorialHandler::ResolveStep(TutTask& step) {
    auto* board = BoardOf(*this);
    if (board == nullptr) return;
    for (const int idx : step.clickableObjsIndexes) {
        if (IsCell(*board, idx)) AddCell(step.clickableObjs, idx);
    }
    for (const int idx : step.hilightedObjsIndexes) {
        if (IsCell(*board, idx)) AddCell(step.hilightedObjs, idx);
    }
    // The hint that the board shows by itself would point elsewhere.
    board->StopHint();
    if (!step.showsSwap) return;
    // Without exactly two valid cells, the first playable swap on the board is used. Indexes 12
    // and 500 on a board of 81 cells leave only 12, so the pair is replaced as a whole.
    if (step.clickableObjs.size() != 2) {
        step.clickableObjs.clear();
        for (const auto& swap : board->possibleSwaps()) {
            if (!board->IsPlayableSwap(swap)) continue;
            step.clickableObjs = {board->grid().GetTileIdx(swap.tileA), board->grid().GetTileIdx(swap.tileB)};
            break;
        }
    }
    if (step.clickableObjs.size() != 2) {
        // No swap to show: the step ends on a tap.
        step.clickableObjs.clear();
        return;
    }
    const int a = step.clickableObjs[0];
    const int b = step.clickableObjs[1];
    AddCell(step.hilightedObjs, a);
    AddCell(step.hilightedObjs, b);
    // The candies each one lines up with in the other's cell.
    std::vector<int> lined;
    board->LinedUpBySwap(a, b, lined);
    for (const int idx : lined) AddCell(step.hilightedObjs, idx);
    // CheckForClicks takes a missing guided swap as a swap made, so this must be set before
    // isWaiting drops.
    board->SetGuidedSwap(std::make_pair(a, b));
}

// Gives the lit areas in screen pixels, cells first and the widget last; ArrangeStep counts on
// that order when it points a tap hint at the first hole. A widget that is not found or not active
// is left out.
std::vector<engine::Rect> TutorialHandler::HighlightRects(const TutTask& step) const {
    std::vector<engine::Rect> rects;
    auto* board = BoardOf(*this);
    const engine::Camera* camera = world().mainCamera();
    if (board != nullptr && camera != nullptr) {
        for (const int idx : step.hilightedObjs) {
            const engine::Vec3 c = board->grid().CellPosition(idx);
            const engine::Vec2 low = camera->WorldToScreenPoint({c.x - board->grid().cellSize().x / 2, c.y - board->grid().cellSize().y / 2, c.z});
            const engine::Vec2 high = camera->WorldToScreenPoint({c.x + board->grid().cellSize().x / 2, c.y + board->grid().cellSize().y / 2, c.z});
            rects.push_back({(low + high) * 0.5f, {std::fabs(high.x - low.x), std::fabs(high.y - low.y)}});
        }
    }
    if (!step.hilightedWidget.empty() && tutorialBackground != nullptr) {
        engine::GameObject* canvas = tutorialBackground->transform().parent();
        engine::GameObject* widget = canvas != nullptr ? canvas->transform().Find(step.hilightedWidget) : nullptr;
        const auto* box = widget != nullptr ? widget->GetComponent<engine::ui::RectTransform>() : nullptr;
        const auto* canvasComponent = box != nullptr ? box->canvas() : nullptr;
        if (canvasComponent != nullptr && widget->activeInHierarchy()) {
            const engine::Rect r = box->rect();
            // Canvas units times the scale are pixels, the unit of the cell rects: 100 units at a
            // scale of 1.5 make 150 pixels.
            const float scale = canvasComponent->scaleFactor();
            rects.push_back({r.center * scale, r.size * scale});
        }
    }
    return rects;
}

// Covers the screen with dark pieces around the holes, then places the hints. The sums are done in
// pixels and divided by the canvas scale when a widget is placed. The screen size is recorded so
// that Update can tell when a new layout is due.
void TutorialHandler::ArrangeStep(TutTask& step) {
    if (tutorialBackground == nullptr) return;
    const engine::Screen& screen = world().screen();
    arrangedWidth_ = screen.width;
    arrangedHeight_ = screen.height;
    const auto* canvas = tutorialBackground->GetComponent<engine::ui::RectTransform>()->canvas();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);

    // The cut-outs, on whole pixels so that the pieces around them meet without a seam.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> holes;
    // The sets sort the edges and merge equal ones. The screen's borders are in them from the
    // start, so a step with no holes gets one piece over the whole screen.
    std::set<float> xs{0, width};
    std::set<float> ys{0, height};
    for (const engine::Rect& r : HighlightRects(step)) {
        const Box b{std::clamp(std::round(r.center.x - r.size.x / 2), 0.0f, width),
                    std::clamp(std::round(r.center.y - r.size.y / 2), 0.0f, height),
                    std::clamp(std::round(r.center.x + r.size.x / 2), 0.0f, width),
                    std::clamp(std::round(r.center.y + r.size.y / 2), 0.0f, height)};
        // A rect wholly off the screen is clamped to no width or no height and cuts nothing.
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        holes.push_back(b);
        xs.insert({b.x0, b.x1});
        ys.insert({b.y0, b.y1});
    }
    const std::vector<float> gridX(xs.begin(), xs.end());
    const std::vector<float> gridY(ys.begin(), ys.end());
    // Asked about the middle of a grid cell, which lies between two edges and never on one, so
    // strict comparisons are enough.
    const auto inHole = [&holes](float x, float y) {
        return std::any_of(holes.begin(), holes.end(),
                           [x, y](const Box& b) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; });
    };
    // Each band between two edges is covered in runs of the stretches outside every hole.
    std::vector<Box> pieces;
    // On a 100 by 100 screen with a hole from 40 to 60 both ways, the bands 0 to 40 and 60 to 100
    // give one full-width piece each. The middle band gives two, 0 to 40 and 60 to 100, so four
    // pieces in all.
    for (std::size_t j = 0; j + 1 < gridY.size(); ++j) {
        const float midY = (gridY[j] + gridY[j + 1]) / 2;
        std::size_t i = 0;
        while (i + 1 < gridX.size()) {
            if (inHole((gridX[i] + gridX[i + 1]) / 2, midY)) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end + 1 < gridX.size() && !inHole((gridX[end] + gridX[end + 1]) / 2, midY)) ++end;
            pieces.push_back({gridX[i], gridY[j], gridX[end], gridY[j + 1]});
            i = end;
        }
    }
    const auto& children = tutorialBackground->transform().children();
    // Pieces of earlier layouts are reused, and spare ones are switched off and kept for a later
    // step that needs more.
    for (std::size_t k = 0; k < std::max(pieces.size(), children.size()); ++k) {
        engine::GameObject* piece = k < children.size() ? children[k] : nullptr;
        if (k >= pieces.size()) {
            piece->SetActive(false);
            continue;
        }
        if (piece == nullptr) {
            piece = &engine::ui::CreateWidget(*tutorialBackground, "TutorialDark");
            piece->AddComponent<engine::ui::Image>("", fadeColor_);
        }
        piece->SetActive(true);
        const Box& b = pieces[k];
        // From pixels to canvas units: at a scale of 2, a piece from x = 40 to 100 is placed at 20
        // and is 30 wide.
        piece->GetComponent<engine::ui::RectTransform>()->Place(
            {0, 0}, {b.x0 / scale, b.y0 / scale}, {(b.x1 - b.x0) / scale, (b.y1 - b.y0) / scale}, {0, 0});
    }
    ApplyFade(fadeColor_);

    // The hint stands beside what the step shows; for a swap the hand drags between the cells.
    std::optional<engine::Rect> shown;
    if (!holes.empty()) {
        Box all = holes.front();
        // One box around all holes: x from 10 to 20 and from 50 to 60 give 10 to 60.
        for (const Box& b : holes) all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        shown = engine::Rect{{(all.x0 + all.x1) / 2 / scale, (all.y0 + all.y1) / 2 / scale},
                             {(all.x1 - all.x0) / scale, (all.y1 - all.y0) / scale}};
    }
    // A swap step sets both points and a tap step with lit cells only `from`. A step that lights
    // just a widget sets neither, and its hint has only `shown` to go by.
    std::optional<engine::Vec2> from;
    std::optional<engine::Vec2> to;
    auto* board = BoardOf(*this);
    const engine::Camera* camera = world().mainCamera();
    if (step.showsSwap && step.clickableObjs.size() == 2 && board != nullptr && camera != nullptr) {
        from = camera->WorldToScreenPoint(board->grid().cellPositions()[static_cast<std::size_t>(step.clickableObjs[0])]) * (1 / scale);
        to = camera->WorldToScreenPoint(board->grid().cellPositions()[static_cast<std::size_t>(step.clickableObjs[1])]) * (1 / scale);
    } else if (!step.hilightedObjs.empty() && !holes.empty()) {
        // A tap step taps on its first cell.
        from = engine::Vec2{(holes.front().x0 + holes.front().x1) / 2 / scale, (holes.front().y0 + holes.front().y1) / 2 / scale};
    }
    const engine::Vec2 canvasSize{width / scale, height / scale};
    if (currentTutorial != nullptr) {
        for (auto& object : currentTutorial->tempObjects) {
            engine::GameObject* live = object.get();
            if (auto* hint = live != nullptr ? live->GetComponent<TutorialHint>() : nullptr) {
                hint->Arrange(shown, from, to, canvasSize);
            }
        }
    }
}

// Remembers the colour as well, so that a piece made by ArrangeStep in the middle of a fade
// matches the others.
void TutorialHandler::ApplyFade(engine::Color color) {
    fadeColor_ = color;
    if (tutorialBackground == nullptr) return;
    for (engine::GameObject* piece : tutorialBackground->transform().children()) {
        if (auto* image = piece->GetComponent<engine::ui::Image>()) image->color = color;
    }
}

// The pieces turn clear before they are switched on, or the last step's darkness would flash up.
// An older fade is stopped so that two routines do not write the colour in turn.
void TutorialHandler::SetTutorialBlackBackground_On() {
    if (tutorialBackground == nullptr) return;
    StopRoutine(fade_);
    ApplyFade({0, 0, 0, 0});
    tutorialBackground->SetActive(true);
    fade_ = StartRoutine(FadeIn());
}

void TutorialHandler::SetTutorialBlackBackground_Off() {
    if (tutorialBackground != nullptr) tutorialBackground->SetActive(false);
}

// gameScene needs no null check here, since BoardOf gives a board only through it. The hint stays
// off outside a running game or while the board's input is locked.
void TutorialHandler::EndTutorial() {
    SetTutorialBlackBackground_Off();
    // The board's own hint comes back for a player who waits.
    auto* board = BoardOf(*this);
    if (board != nullptr && gameScene->gameStarted && !gameScene->gameFinished && !board->inputLocked()) {
        board->StartHintRoutine();
    }
}

// Blends from clear to fadeInColor: an alpha of 0.8 is 0.4 at t = 0.5. The loop ends once t
// reaches 1 without drawing that value, so the last call sets the exact colour.
engine::Routine TutorialHandler::FadeIn() {
    float t = 0;
    const engine::Color clear{0, 0, 0, 0};
    while (t < 1) {
        ApplyFade({clear.r + (fadeInColor.r - clear.r) * t, clear.g + (fadeInColor.g - clear.g) * t,
                   clear.b + (fadeInColor.b - clear.b) * t, clear.a + (fadeInColor.a - clear.a) * t});
        t += world().time().fixedDeltaTime() / kFadeSeconds;
        co_await engine::WaitFixedUpdate{};
    }
    ApplyFade(fadeInColor);
}

}  // namespace Tandry::GameTools
