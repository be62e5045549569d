#include "apps/gemwick/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
#include "board/Tile.h"
#include "core/BaseScene.h"
#include "core/GameArt.h"
#include "core/Popup.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Enum.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/Ui.h"
#include "flow/front/GDPR_Prompt.h"
#include "flow/level/Tutorial.h"
#include "flow/level/TutorialHint.h"
#include "flow/map/LevelScene.h"
#include "flow/map/MapBuilder.h"
#include "services/TandryManager.h"

namespace Gemwick::App {

using Game::Common::GameBoard;

namespace {

// Without a main camera the result is (0, 0), the bottom-left corner.
engine::Vec2 ScreenOf(const engine::World& world, engine::Vec3 point) {
    const engine::Camera* camera = world.mainCamera();
    return camera != nullptr ? camera->WorldToScreenPoint(point) : engine::Vec2{};
}

// A button widget on screen and the canvas it is drawn on.
struct ShownButton {
    const engine::GameObject* widget;
    const engine::ui::Canvas* canvas;
};

// The shown button widgets, topmost first: the canvases from the last made, each in reverse
// drawing order (a popup that closes may still show under the next).
std::vector<ShownButton> ShownButtons(const engine::World& world) {
    std::vector<ShownButton> shown;
    for (auto object = world.objects().rbegin(); object != world.objects().rend(); ++object) {
        const auto* canvas = (*object)->GetComponent<engine::ui::Canvas>();
        if (canvas == nullptr || (*object)->destroyed() || !(*object)->activeInHierarchy()) continue;
        std::vector<engine::GameObject*> order = canvas->DrawOrder();
        for (auto widget = order.rbegin(); widget != order.rend(); ++widget) {
            if ((*widget)->GetComponent<engine::ui::Button>() != nullptr) shown.push_back({*widget, canvas});
        }
    }
    return shown;
}

// The centre of the `index`-th shown button widget named `name`, counted from the top, in
// screen pixels; none when there is no such button.
std::optional<engine::Vec2> ButtonPoint(const engine::World& world, const std::string& name, int index) {
    int seen = 0;
    for (const ShownButton& button : ShownButtons(world)) {
        if (button.widget->name() != name || seen++ != index) continue;
        const engine::Rect rect = button.widget->GetComponent<engine::ui::RectTransform>()->rect();
        return rect.center * button.canvas->scaleFactor();
    }
    return std::nullopt;
}

engine::Vec2 CellPoint(const engine::World& world, const GameBoard* board, engine::Vec2 cell) {
    if (board == nullptr) return {};
    const int idx = board->grid().GetTileIdx(static_cast<int>(cell.x), static_cast<int>(cell.y));
    if (idx < 0) return {};
    return ScreenOf(world, board->grid().CellPosition(idx));
}

bool Pressable(const GameBoard& board, const Game::Common::Tile& tile) {
    const int idx = board.grid().GetTileIdx(&tile);
    return idx >= 0 && board.level()->tiles[static_cast<std::size_t>(idx)] != nullptr;
}

// Where a drag along the swap a tutorial shows, or else along the first possible swap a player
// can make, starts and ends, in screen pixels; none when there is no such swap.
std::optional<std::pair<engine::Vec2, engine::Vec2>> SwapHintPoints(const engine::World& world, const GameBoard& board) {
    if (board.guidedSwap()) {
        // A tutorial shows the one swap the board takes now.
        const auto* from = board.grid().tiles()[static_cast<std::size_t>(board.guidedSwap()->first)];
        const auto* to = board.grid().tiles()[static_cast<std::size_t>(board.guidedSwap()->second)];
        if (from == nullptr || to == nullptr) return std::nullopt;
        return std::pair{ScreenOf(world, from->transform().position()), ScreenOf(world, to->transform().position())};
    }
    // The first possible swap a player can make, pressed on a tile that can be pressed (one in
    // a cell without a level descriptor only takes a drag onto it).
    for (const Game::Common::TileSwap& swap : board.possibleSwaps()) {
        if (!board.IsPlayableSwap(swap)) continue;
        const Game::Common::Tile* from = swap.tileA;
        const Game::Common::Tile* to = swap.tileB;
        if (!Pressable(board, *from)) std::swap(from, to);
        if (!Pressable(board, *from)) continue;
        return std::pair{ScreenOf(world, from->transform().position()), ScreenOf(world, to->transform().position())};
    }
    return std::nullopt;
}

// Expands the cell and swap events into plain pointer events at the moment they are due.
void Push(engine::World& world, const ScriptEvent& event, std::vector<ScriptEvent>& later) {
    engine::Input& input = world.input();
    const GameBoard* board = FindBoard(world);
    using K = ScriptEvent::Kind;
    switch (event.kind) {
        case K::Down: input.PushPointerDown(event.point); break;
        case K::Move: input.PushPointerMove(event.point); break;
        case K::Up: input.PushPointerUp(event.point); break;
        case K::Back: input.PushBackKey(); break;
        case K::Text: input.PushText(event.name); break;
        // Taken after the frame is drawn (WindowLoop::PlayFrame).
        case K::Snapshot: break;
        case K::CellDown: input.PushPointerDown(CellPoint(world, board, event.point)); break;
        case K::CellMove: input.PushPointerMove(CellPoint(world, board, event.point)); break;
        case K::CellUp: input.PushPointerUp(CellPoint(world, board, event.point)); break;
        case K::Button: {
            const std::optional<engine::Vec2> at = ButtonPoint(world, event.name, event.index);
            if (!at) {
                throw std::runtime_error("the script taps the button \"" + event.name + "\" at " +
                                         std::to_string(event.at) + " s, which is not on the screen");
            }
            input.PushPointerDown(*at);
            later.push_back({event.at + 0.05f, K::Up, *at, {}, 0});
            break;
        }
        case K::SwapHint: {
            if (board == nullptr) break;
            if (const auto swap = SwapHintPoints(world, *board)) {
                input.PushPointerDown(swap->first);
                later.push_back({event.at + 0.05f, K::Move, swap->second, {}, 0});
                later.push_back({event.at + 0.1f, K::Up, swap->second, {}, 0});
            }
            break;
        }
    }
}

}  // namespace

std::string TopPopup(const engine::World& world) {
    std::string popup;
    for (const auto& object : world.objects()) {
        if (const auto* scene = object->GetComponent<Core::BaseScene>(); scene != nullptr && !object->destroyed()) {
            if (const Core::Popup* top = scene->currentPopup()) popup = top->popupName;
        }
    }
    return popup;
}

void WriteScreenPoints(const engine::World& world, const std::filesystem::path& file) {
    const int height = world.screen().height;
    const auto window = [height](engine::Vec2 point) {
        return fmt::format("{} {}", static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(height - point.y)));
    };
    std::string text = fmt::format("frame {}\npopup {}\n", world.time().frameCount(), TopPopup(world));
    for (const ShownButton& button : ShownButtons(world)) {
        const engine::Rect rect = button.widget->GetComponent<engine::ui::RectTransform>()->rect();
        text += "button " + button.widget->name() + " " + window(rect.center * button.canvas->scaleFactor()) + "\n";
    }
    if (const GameBoard* board = FindBoard(world); board != nullptr && !board->inputLocked()) {
        if (const auto swap = SwapHintPoints(world, *board)) text += "swap " + window(swap->first) + " " + window(swap->second) + "\n";
    }
    const std::filesystem::path next = file.string() + ".next";
    {
        std::ofstream out(next);
        out << text;
    }
    std::error_code error;
    std::filesystem::rename(next, file, error);
}

// Destroyed objects can still be in the world's list, hence the test. Callers look the board up
// afresh each time instead of keeping the pointer from one frame to the next.
GameBoard* FindBoard(const engine::World& world) {
    for (const auto& object : world.objects()) {
        if (object->destroyed()) continue;
        if (auto* board = object->GetComponent<GameBoard>()) return board;
    }
    return nullptr;
}

std::string ReportJson(engine::World& world) {
    nlohmann::ordered_json report;
    report["scene"] = world.scenes().activeScene();
    report["popup"] = TopPopup(world);
    // The consent prompt is no popup of a scene: it stands over the home scene until accepted.
    bool consent = false;
    for (const auto& object : world.objects()) {
        if (const auto* prompt = object->GetComponent<GDPR_Prompt>(); prompt != nullptr && !object->destroyed()) {
            const engine::GameObject* shown = prompt->popup.get();
            consent = shown != nullptr && !shown->destroyed() && !prompt->GetAcceptedPolicyState();
        }
    }
    report["consentPrompt"] = consent;
    // What a script's "button NAME INDEX" taps: each shown button's name and index among the
    // shown ones of that name, topmost first.
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    std::map<std::string, int> seen;
    for (const ShownButton& button : ShownButtons(world)) {
        const std::string& name = button.widget->name();
        buttons.push_back({{"name", name}, {"index", seen[name]++}});
    }
    report["buttons"] = buttons;
    if (Tandry::PlayerData* player = Tandry::TandryManager::playerData(world).get()) {
        report["coins"] = player->coins;
        report["lives"] = player->lives;
        report["nextLevel"] = player->nextLevel;
        report["iapMade"] = player->IsIapMade();
        report["dailyBonusDay"] = player->dailyBonusDay;
        nlohmann::ordered_json boosters;
        for (const auto type : {Game::Common::BoosterType::Lollipop, Game::Common::BoosterType::Bomb,
                                Game::Common::BoosterType::Switch, Game::Common::BoosterType::ColorBomb}) {
            boosters[std::string(engine::EnumToName(type))] = player->GetBoosterAmount(static_cast<int>(type));
        }
        report["boosters"] = boosters;
    }
    for (const auto& object : world.objects()) {
        const auto* map = object->destroyed() ? nullptr : object->GetComponent<Game::UI::MapBuilder>();
        if (map == nullptr) continue;
        nlohmann::ordered_json sections = nlohmann::ordered_json::array();
        for (const auto* section : map->Sections()) {
            sections.push_back({{"index", section->index},
                                {"template", section->templateIndex},
                                {"firstLevel", section->firstLevel},
                                {"levels", section->buttons.size()}});
        }
        const auto [low, high] = map->VisibleLevels();
        report["map"] = {{"currentSection", map->currentMapPartitionIndex},
                         {"recycles", map->recycles()},
                         {"visibleLevels", {low, high}},
                         {"sections", sections}};
    }
    const GameBoard* found = FindBoard(world);
    if (found == nullptr || !found->level()) return report.dump(2) + "\n";
    const GameBoard& board = *found;
    const auto& level = *board.level();
    report["level"] = level.id;
    if (level.limitType == Game::Common::LimitType::Time) {
        report["secondsLeft"] = board.currentLimit();
    } else {
        report["movesLeft"] = board.currentLimit();
    }
    report["movesUsed"] = board.gameState().stepsTaken;
    // The booster armed on the bar, which the next tap on a candy spends; "" when none is.
    std::string armed;
    for (const auto& object : world.objects()) {
        const auto* scene = object->destroyed() ? nullptr : object->GetComponent<Game::Common::HeadlessGameScene>();
        if (scene != nullptr && scene->boosterMode && scene->boosterButton != nullptr) {
            armed = std::string(engine::EnumToName(scene->boosterButton->boosterType()));
        }
    }
    report["armedBooster"] = armed;
    report["score"] = board.gameState().score;
    report["stars"] = board.gameState().GetNumberOfStars(level);
    // The level's tutorial, once one has started: the step shown (from 0), whether its darkening
    // shows, and whether it has ended.
    for (const auto& object : world.objects()) {
        const auto* handler = object->GetComponent<Tandry::GameTools::TutorialHandler>();
        if (handler == nullptr || object->destroyed() || handler->currentTutorial == nullptr) continue;
        const Tandry::GameTools::Tutorial& tutorial = *handler->currentTutorial;
        report["tutorialStep"] = tutorial.currentTutNum;
        report["tutorialShown"] = handler->tutorialBackground != nullptr && handler->tutorialBackground->activeInHierarchy();
        report["tutorialEnded"] = tutorial.isEnded;
        // The words of the hint shown, "" while none is.
        std::string hintText;
        for (const auto& hint : world.objects()) {
            const auto* shown = hint->destroyed() ? nullptr : hint->GetComponent<Tandry::GameTools::TutorialHint>();
            if (shown != nullptr && shown->text != nullptr && hint->activeInHierarchy()) hintText = shown->text->text;
        }
        report["tutorialText"] = hintText;
    }
    nlohmann::ordered_json goals = nlohmann::ordered_json::array();
    for (const auto& goal : level.goals) {
        goals.push_back({{"goal", goal->ToString()},
                         {"progress", goal->GetProgression(board.gameState())},
                         {"complete", goal->IsComplete(board.gameState())}});
    }
    report["goals"] = goals;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::istringstream text(Game::Common::BoardText(board.grid()));
    std::string row;
    while (std::getline(text, row)) rows.push_back(row);
    report["grid"] = rows;
    return report.dump(2) + "\n";
}

// CPU time this thread has used: what a frame costs, without the waits for the display.
using Clock = std::chrono::steady_clock;

static double ThreadCpuMilliseconds() {
    timespec now{};
#ifdef __EMSCRIPTEN__
    // A page has no thread clock; the frame's work runs on the page's own thread, without waits.
    clock_gettime(CLOCK_MONOTONIC, &now);
#else
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
#endif
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

namespace {

// The game's logic, one fixed step at a time: the session's events for the step, the first
// scene, the script's due events and the world's tick. Shared by the window and a headless
// replay, so both play the same steps.
class LogicSteps {
public:
    LogicSteps(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options)
        : world_(world), startScene_(startScene), options_(options), pending_(options.script) {
        // The tune starts on the music object's first frame (silent without a sound device).
        if (world.Find<Core::BackgroundMusic>() == nullptr) {
            world.CreateObject("BackgroundMusic").AddComponent<Core::BackgroundMusic>();
        }
    }

    // Runs the next step; false when the session ends before it.
    bool Step() {
        if (options_.session != nullptr && !options_.session->BeforeStep(steps_)) {
            sessionEnded_ = true;
            return false;
        }
        if (!started_) {
            started_ = startScene_();
        }
        const float now = engine::ToSeconds(world_.time().unscaledNow());
        for (auto* list : {&pending_, &later_}) {
            if (!started_) break;
            std::vector<ScriptEvent> due;
            std::erase_if(*list, [&](const ScriptEvent& e) {
                if (e.at > now) return false;
                due.push_back(e);
                return true;
            });
            for (const ScriptEvent& e : due) {
                if (e.kind == ScriptEvent::Kind::Snapshot) snapshots_.push_back(e.name);
                Push(world_, e, later_);
            }
        }
        world_.Tick(engine::Time::kHeadlessFrame);
        ++steps_;
        if (options_.session != nullptr) options_.session->AfterStep(steps_);
        return true;
    }

    // Whether the run is over: the session or the counted frames ended, or the game quit.
    bool Over() const {
        return sessionEnded_ || (options_.frames && steps_ >= *options_.frames) || world_.quitRequested();
    }
    bool started() const { return started_; }

    // The snapshots the script asked for since the last call (NAME for NAME.png and NAME.json).
    std::vector<std::string> TakeSnapshots() { return std::exchange(snapshots_, {}); }

    void WriteReport(const std::filesystem::path& path) const {
        std::ofstream out(path);
        out << ReportJson(world_);
        if (!out) throw std::runtime_error("could not write the report " + path.string());
    }

    // The session's end and the report.
    void Finish() {
        if (options_.session != nullptr) options_.session->Finish(steps_);
        if (options_.report) {
            if (!started_) throw std::runtime_error("the game did not start, so there is nothing to report");
            WriteReport(*options_.report);
        }
    }

private:
    engine::World& world_;
    const std::function<bool()>& startScene_;
    const WindowOptions& options_;
    std::vector<ScriptEvent> pending_;
    std::vector<ScriptEvent> later_;
    std::vector<std::string> snapshots_;
    std::int64_t steps_ = 0;
    bool started_ = false;
    bool sessionEnded_ = false;
};

// A played window: its state lives as long as the run, frame after frame.
class WindowLoop {
public:
    WindowLoop(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options)
        : world_(world),
          options_(options),
          fixedStep_(!options.script.empty() || options.frames.has_value() || options.benchFrames.has_value()),
          // Fixed-step runs do not wait for the display: they play as fast as frames are drawn.
          window_(world, art_, "Gemwick", options.width, options.height, !fixedStep_),
          soundOff_{world},
          logic_(world, startScene, options) {
        if (auto audio = engine::sdl::SdlAudio::Open()) {
            world.audio().SetBackend(std::move(audio));
        }
        window_.SetDrivesWorld(!options.replay);
        if (options.benchFrames) frameCpu_.reserve(static_cast<std::size_t>(*options.benchFrames));
    }

    bool fixedStep() const { return fixedStep_; }
    Clock::time_point lastFrameStart() const { return last_; }
    engine::sdl::SdlWindow& window() { return window_; }

    // One frame: the window's input, the logic steps due and the drawing. False when the run is
    // over: the window closed, the game quit, the session or the frames are done.
    bool PlayFrame() {
        const bool open = window_.PumpEvents();
        const double cpuBefore = ThreadCpuMilliseconds();
        for (int steps = StepsDue(); steps > 0 && !logic_.Over(); --steps) {
            if (!logic_.Step()) break;
        }
        if (options_.session != nullptr) options_.session->Flush();
        if (!pointsFile_.empty()) WriteScreenPoints(world_, pointsFile_);
        ++frame_;
        const bool lastFrame = logic_.Over() || (options_.benchFrames && frame_ >= *options_.benchFrames);
        if (!window_.Draw(lastFrame ? options_.screenshot : std::nullopt)) {
            throw std::runtime_error("could not save the screenshot " + options_.screenshot->string());
        }
        for (const std::string& name : logic_.TakeSnapshots()) TakeSnapshot(name);
        if (options_.benchFrames) {
            frameCpu_.push_back(ThreadCpuMilliseconds() - cpuBefore);
            if (!firstFrameMs_) {
                firstFrameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - options_.started).count();
            }
        }
        lastFrameDrawn_ = lastFrame;
        return open && !lastFrame;
    }

    // What the run leaves when it ends: the last screenshot, the frame figures and the report.
    void Finish() {
        if (options_.screenshot && !lastFrameDrawn_) {
            window_.Draw(options_.screenshot);
        }
        if (options_.benchFrames && !frameCpu_.empty()) {
            std::vector<double> sorted = frameCpu_;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted[sorted.size() / 2];
            std::printf("frames: %zu at %d x %d\n", frameCpu_.size(), options_.width, options_.height);
            std::printf("median frame CPU (update + draw submission): %.3f ms\n", median);
            std::printf("slowest frame CPU: %.3f ms\n", sorted.back());
            std::printf("start to first frame: %.1f ms\n", firstFrameMs_.value_or(0));
        }
        logic_.Finish();
    }

private:
    // The frame just drawn as NAME.png and the report as NAME.json: the same frame is drawn
    // again, since nothing moved in between.
    void TakeSnapshot(const std::string& name) {
        const std::filesystem::path picture = name + ".png";
        if (!window_.Draw(picture)) throw std::runtime_error("could not save the snapshot " + picture.string());
        logic_.WriteReport(name + ".json");
    }

    // The sound device closes before the window ends SDL, however the run ends.
    struct SoundOff {
        engine::World& world;
        ~SoundOff() { world.audio().SetBackend(nullptr); }
    };

    // Fixed-step runs take one step a frame; a played window the steps that the time since the
    // last frame holds, the remainder carried to the next (a long stall is not caught up).
    int StepsDue() {
        if (fixedStep_) return 1;
        constexpr int kMostStepsAFrame = 8;
        const auto current = Clock::now();
        owed_ += std::chrono::duration_cast<std::chrono::microseconds>(current - last_).count();
        last_ = current;
        const auto steps = static_cast<int>(std::min<engine::Micros>(owed_ / engine::Time::kHeadlessFrame, kMostStepsAFrame));
        owed_ = std::min<engine::Micros>(owed_ - steps * engine::Time::kHeadlessFrame, engine::Time::kHeadlessFrame);
        return steps;
    }

    engine::World& world_;
    const WindowOptions& options_;
    const bool fixedStep_;
    // GEMWICK_POINTS_FILE: where a test's driver of real input reads what it can press.
    const std::filesystem::path pointsFile_ = [] {
        const char* file = std::getenv("GEMWICK_POINTS_FILE");
        return std::filesystem::path(file != nullptr ? file : "");
    }();
    const Gemwick::Core::GameArt art_;
    engine::sdl::SdlWindow window_;
    SoundOff soundOff_;
    LogicSteps logic_;
    std::vector<double> frameCpu_;
    std::optional<double> firstFrameMs_;
    Clock::time_point last_ = Clock::now();
    // Game time not yet stepped; the first frame takes a step at once.
    engine::Micros owed_ = engine::Time::kHeadlessFrame;
    int frame_ = 0;
    bool lastFrameDrawn_ = false;
};

}  // namespace

int RunWindow(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
    // The browser draws a frame when it is ready for one: the body runs once per animation frame,
    // and the page learns when the run is over. The loop never returns to this function, whose
    // frame the browser's event loop takes back, so the run's state is made to last the page.
    auto* loop = new WindowLoop(world, startScene, options);
    emscripten_set_main_loop_arg(
        [](void* data) {
            auto& loop = *static_cast<WindowLoop*>(data);
            if (loop.fixedStep()) {
                // Scripted and counted runs play unpaced here too, as fast as frames are drawn.
                emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
            }
            if (loop.PlayFrame()) return;
            emscripten_cancel_main_loop();
            loop.Finish();
            EM_ASM({
                if (Module.onGameEnded) Module.onGameEnded();
            });
        },
        loop, 0, true);
#else
    WindowLoop loop(world, startScene, options);
    // How long a frame on a still screen waits for input at most.
    constexpr int kQuietFrameMs = 100;
    while (loop.PlayFrame()) {
        if (!loop.fixedStep()) {
            if (world.QuietForAFrame() && !loop.window().animating()) {
                // Nothing moves by itself: the next frame comes with the player's input, or after
                // a short while for what the components do on their own (a countdown's text).
                loop.window().WaitForEvent(kQuietFrameMs);
                continue;
            }
            // At most the target rate (60 frames a second unless the game set one) where the
            // renderer does not wait for the display.
            const int rate = world.time().targetFrameRate;
            const engine::Micros frameTime = rate > 0 ? 1'000'000 / rate : engine::Time::kHeadlessFrame;
            std::this_thread::sleep_until(loop.lastFrameStart() + std::chrono::microseconds(frameTime - 1000));
        }
    }
    loop.Finish();
#endif
    return 0;
}

int RunHeadless(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options) {
    LogicSteps logic(world, startScene, options);
    while (!logic.Over() && logic.Step()) {
    }
    logic.Finish();
    return 0;
}

}  // namespace Gemwick::App
