/*
 * Records a play session and plays it back, checking that the game goes the same way. Both classes
 * act as the gate for HTTP exchanges and are called before each step. SessionRecorder writes
 * input, state checks, requests and answers, and holds answers from the HTTP threads until the
 * next step. SessionPlayer feeds the recorded input and answers in again, sends nothing, and
 * throws ReplayDiverged at a difference. The two must number exchanges alike and compute
 * StateChecksum at the same point of the step, or faithful replays would be reported as different.
 */
#include "apps/gemwick/Session.h"

#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "apps/gemwick/WindowRun.h"
#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "core/BaseScene.h"
#include "core/Popup.h"
#include "services/HttpRequestProvider.h"
#include "services/TandryManager.h"

namespace Gemwick::App {

namespace {

using Kind = RecordedEvent::Kind;

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// One round of 64-bit FNV-1a for each byte, carrying on from the hash so far, so the order of the
// calls is part of the result. The cast to unsigned char keeps bytes from 128 up from being
// sign-extended into the high bits.
void Mix(std::uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
}

// The answer as the game takes it: the body already decoded (so the recording reads as text and
// the replay hands over the very same bytes), a body that cannot be decoded failing the exchange.
engine::http::Response AsTaken(engine::http::Response response) {
    const std::string_view encoding = response.HeaderValue("Content-Encoding");
    try {
        if (encoding.find("gzip") != std::string_view::npos) {
            response.body = engine::http::GzipDecompress(response.body);
        } else if (encoding.find("deflate") != std::string_view::npos) {
            response.body = engine::http::DeflateDecompress(response.body);
        }
    } catch (const std::runtime_error& error) {
        return {0, {}, {}, std::string("The response body cannot be read: ") + error.what()};
    }
    // The headers are dropped, as Replayed has none to give either, so the game sees the same
    // response live and in a replay.
    return {response.status, {}, std::move(response.body), std::move(response.error)};
}

engine::http::Response Replayed(const RecordedEvent& answer) { return {answer.status, {}, answer.data, answer.text}; }

// The address as a recording keeps it: without user information or query, which may hold
// credentials.
std::string KeptUrl(std::string_view url) {
    // Recorder and player both compare addresses in this form, so a request that differs just in
    // its query still counts as the same.
    return Tandry::Utils::Http::HttpRequestProvider::UrlForLog(url.substr(0, url.find('?')));
}

}  // namespace

// Hashes what decides the course of play: the scene, the top popup, the player's data, the level's
// progress, the board and the random generator. Adding, removing or reordering a part changes the
// values, and recordings made before would no longer match.
std::uint64_t StateChecksum::operator()(const engine::World& world) {
    std::uint64_t hash = kFnvOffset;
    Mix(hash, world.scenes().activeScene());
    // The scene's controller and the board are looked for again only when another scene is up.
    if (world.scenes().activeSceneId() != sceneId_ || !scene_) {
        sceneId_ = world.scenes().activeSceneId();
        scene_ = nullptr;
        board_ = nullptr;
        for (const auto& object : world.objects()) {
            // Objects already destroyed may still be in the list; among the others, the first
            // controller and the first board found are kept.
            if (object->destroyed()) continue;
            if (auto* scene = object->GetComponent<Core::BaseScene>(); scene != nullptr && !scene_) scene_ = scene;
            if (auto* board = object->GetComponent<Game::Common::GameBoard>(); board != nullptr && !board_) board_ = board;
        }
    }
    if (const Core::BaseScene* scene = scene_.get()) {
        if (const Core::Popup* top = scene->currentPopup()) Mix(hash, top->popupName);
    }
    if (const Tandry::PlayerData* player = Tandry::TandryManager::playerData(const_cast<engine::World&>(world)).get()) Mix(hash, player->ToJson());
    if (const Game::Common::GameBoard* board = board_.get(); board != nullptr && board->level()) {
        const Game::Common::GameState& state = board->gameState();
        Mix(hash, fmt::format("{} {} {} {}", state.score, state.GetNumberOfStars(*board->level()), state.stepsTaken,
                              board->currentLimit()));
        Mix(hash, Game::Common::BoardText(board->grid()));
    }
    // The generator's state shows one draw too many at once, even when nothing on the board
    // differs yet. Its words are hashed as they lie in memory, so the result depends on the
    // machine's byte order.
    for (const std::uint64_t word : const_cast<engine::World&>(world).random().state()) {
        Mix(hash, std::string_view(reinterpret_cast<const char*>(&word), sizeof word));
    }
    return hash;
}

// The answers that came back on the HTTP threads, waiting for the next step.
struct SessionRecorder::Arrived {
    // One finished exchange: its number, the response already decoded, and the game's own
    // callback, still to be called.
    struct Answer {
        int id;
        engine::http::Response response;
        std::function<void(engine::http::Response)> done;
    };
    // Guards `answers`, which the HTTP threads append to and BeforeStep empties.
    std::mutex lock;
    std::vector<Answer> answers;
};

// Starts from the size in the header, so a Size event is written only once the screen differs from
// it. The thread that builds the recorder is taken as the game's thread, and Intercept records
// that thread's exchanges alone.
SessionRecorder::SessionRecorder(engine::World& world, const std::filesystem::path& file, const RecordingHeader& header)
    : world_(world),
      writer_(file, header),
      mainThread_(std::this_thread::get_id()),
      width_(header.width),
      height_(header.height),
      arrived_(std::make_shared<Arrived>()) {
    world.input().SetTap([this](const engine::Input::Pushed& pushed) {
        using P = engine::Input::Pushed::Kind;
        RecordedEvent event;
        event.point = pushed.position;
        switch (pushed.kind) {
            case P::Down: event.kind = Kind::Down; break;
            case P::Move: event.kind = Kind::Move; break;
            case P::Up: event.kind = Kind::Up; break;
            case P::Back: event.kind = Kind::Back; break;
            case P::Key:
                event.kind = Kind::Key;
                // Stored as 0 to 255, not as a negative number; the player casts it back to char.
                event.code = static_cast<unsigned char>(pushed.key);
                break;
            case P::Text:
                event.kind = Kind::Text;
                event.text = std::string(pushed.text);
                break;
        }
        Write(std::move(event));
    });
    world.SetPauseTap([this](bool paused) {
        RecordedEvent event;
        event.kind = paused ? Kind::Pause : Kind::Resume;
        Write(std::move(event));
    });
    engine::http::SetExchangeGate(this);
}

SessionRecorder::~SessionRecorder() {
    // The gate and both taps refer to this object, so they are taken out before its members go.
    engine::http::SetExchangeGate(nullptr);
    world_.input().SetTap(nullptr);
    world_.SetPauseTap(nullptr);
}

// Each event gets its step number here, so step_ has to be set before anything is written for that
// step.
void SessionRecorder::Write(RecordedEvent event) {
    event.step = step_;
    writer_.Write(event);
}

// Writes a changed screen size, then the check, then the answers, each of which is handed to the
// game as soon as it is written. The player compares the state before it hands over answers, so
// the check must stay ahead of them. Returns true in every case: a recording does not end the run.
bool SessionRecorder::BeforeStep(std::int64_t step) {
    step_ = step;
    const engine::Screen& screen = world_.screen();
    if (screen.width != width_ || screen.height != height_) {
        width_ = screen.width;
        height_ = screen.height;
        RecordedEvent size;
        size.kind = Kind::Size;
        size.point = {static_cast<float>(width_), static_cast<float>(height_)};
        Write(std::move(size));
    }
    // A check whenever the state changed, so that a replay can name the very step where it
    // first differs, and at least every kCheckInterval steps, so that a recording cut short
    // reaches close to where it was cut.
    const std::uint64_t checksum = checksum_(world_);
    if (step == 0 || checksum != lastCheck_ || step % kCheckInterval == 0) {
        RecordedEvent check;
        check.kind = Kind::Check;
        check.checksum = checksum;
        Write(std::move(check));
        lastCheck_ = checksum;
    }
    std::vector<Arrived::Answer> answers;
    {
        std::lock_guard guard(arrived_->lock);
        // The list is taken out under the lock and the callbacks run without it. A callback may
        // start another exchange, and its answer needs the same lock.
        answers.swap(arrived_->answers);
    }
    for (Arrived::Answer& answer : answers) {
        RecordedEvent event;
        event.kind = Kind::Answer;
        event.code = answer.id;
        event.status = answer.response.status;
        event.text = answer.response.error;
        event.data = answer.response.body;
        // Written before the callback runs, so a request the callback makes comes after the answer
        // that caused it.
        Write(std::move(event));
        answer.done(std::move(answer.response));
    }
    return true;
}

// Closes the recording with a last check of the state, at which the player stops.
void SessionRecorder::Finish(std::int64_t steps) {
    step_ = steps;
    RecordedEvent end;
    end.kind = Kind::End;
    end.checksum = checksum_(world_);
    Write(std::move(end));
    writer_.Flush();
}

// Notes the request and wraps its callback, then returns false so that the exchange goes ahead.
// The answer comes back through the wrapper into the waiting list and reaches the game in
// BeforeStep.
bool SessionRecorder::Intercept(engine::http::Request& request, std::function<void(engine::http::Response)>& done) {
    // Exchanges of the services' own threads (the analytics batches) do not reach play.
    if (std::this_thread::get_id() != mainThread_) return false;
    // Numbers follow the order of asking on the game's thread. The player counts in the same way,
    // and that is how an answer finds its request.
    const int id = exchanges_++;
    RecordedEvent ask;
    ask.kind = Kind::Ask;
    ask.code = id;
    ask.text = request.method;
    ask.data = KeptUrl(request.url);
    Write(std::move(ask));
    // The wrapper holds the shared list and not the recorder, so an answer that comes in after the
    // recorder is gone still has somewhere to go.
    done = [arrived = arrived_, id, done = std::move(done)](engine::http::Response response) {
        std::lock_guard guard(arrived->lock);
        arrived->answers.push_back({id, AsTaken(std::move(response)), done});
    };
    return false;
}

SessionPlayer::SessionPlayer(engine::World& world, Recording recording)
    : world_(world), recording_(std::move(recording)), mainThread_(std::this_thread::get_id()) {
    engine::http::SetExchangeGate(this);
}

SessionPlayer::~SessionPlayer() { engine::http::SetExchangeGate(nullptr); }

// Always throws. The message names the last step that matched too, which narrows the search to the
// steps between the two.
void SessionPlayer::Diverge(std::int64_t step, const std::string& what) const {
    throw ReplayDiverged(fmt::format("the replay differs from the recording at step {}: {} ({})", step, what,
                                     lastMatched_ < 0 ? std::string("no step matched before")
                                                      : fmt::format("step {} was the same", lastMatched_)));
}

// Plays the recorded events up to this step and compares the state. Returns false when the run
// should stop: at the End event, or at the last recorded step of a recording that has none.
bool SessionPlayer::BeforeStep(std::int64_t step) {
    step_ = step;
    // Intercept only notes a wrong request; it is raised here at the start of the next step, hence
    // step - 1.
    if (!unexpected_.empty()) Diverge(step - 1, unexpected_);
    if (step == 0) {
        world_.screen().width = recording_.header.width;
        world_.screen().height = recording_.header.height;
    }
    engine::Input& input = world_.input();
    // A step without a check of its own has the state of the last check, compared where the
    // recorder checked: after the window's events, before the answers.
    bool checked = false;
    const auto compare = [&](std::uint64_t expected) {
        if (checksum_(world_) != expected) Diverge(step, "the state's check differs");
        lastMatched_ = step;
        checked = true;
    };
    // next_ keeps its place between calls, so an event is played once.
    for (; next_ < recording_.events.size() && recording_.events[next_].step <= step; ++next_) {
        const RecordedEvent& event = recording_.events[next_];
        // An answer changes the state, so the comparison has to come first. With a check at step
        // 10 and only an answer at step 12, step 11 is compared after the loop and step 12 here,
        // both with the value from step 10.
        if (event.kind == Kind::Answer && !checked && lastCheck_) compare(*lastCheck_);
        switch (event.kind) {
            case Kind::Down: input.PushPointerDown(event.point); break;
            case Kind::Move: input.PushPointerMove(event.point); break;
            case Kind::Up: input.PushPointerUp(event.point); break;
            case Kind::Back: input.PushBackKey(); break;
            case Kind::Key: input.PushKeyDown(static_cast<char>(event.code)); break;
            case Kind::Text: input.PushText(event.text); break;
            case Kind::Pause:
            case Kind::Resume: world_.SetApplicationPaused(event.kind == Kind::Pause); break;
            case Kind::Size:
                world_.screen().width = static_cast<int>(event.point.x);
                world_.screen().height = static_cast<int>(event.point.y);
                break;
            // Nothing to play: Intercept looks these events up when the game itself makes the
            // request.
            case Kind::Ask: break;
            case Kind::Answer: {
                const auto waiting = waiting_.find(event.code);
                if (waiting == waiting_.end()) {
                    Diverge(step, fmt::format("the recording answers exchange {}, which the replay has not asked for", event.code));
                }
                // Taken out of the map before the call, because the callback may make a new
                // request, which adds to the same map.
                auto done = std::move(waiting->second);
                waiting_.erase(waiting);
                done(Replayed(event));
                break;
            }
            case Kind::Check:
            case Kind::End:
                compare(event.checksum);
                lastCheck_ = event.checksum;
                // The End event carries a check like the others, so the final state is compared
                // before the run stops.
                if (event.kind == Kind::End) return false;
                break;
        }
    }
    if (!checked && lastCheck_) compare(*lastCheck_);
    // A recording cut short ends at its last step.
    return recording_.Ended() || step < recording_.LastStep();
}

// Nothing is left to do, since BeforeStep has already compared the End event's check.
void SessionPlayer::Finish(std::int64_t) {}

// Returns true for every request, which keeps it from being sent. Requests of other threads fail
// at once, as the recorder did not record them; the game's own wait for the recorded answer.
bool SessionPlayer::Intercept(engine::http::Request& request, std::function<void(engine::http::Response)>& done) {
    if (std::this_thread::get_id() != mainThread_) {
        done({0, {}, {}, "not sent during a replay"});
        return true;
    }
    const int id = exchanges_++;
    const RecordedEvent* ask = nullptr;
    for (const RecordedEvent& event : recording_.events) {
        if (event.kind == Kind::Ask && event.code == id) ask = &event;
    }
    // A request matches when its number, step, method and kept address all agree with the
    // recording.
    if (ask == nullptr || ask->step != step_ || ask->text != request.method || ask->data != KeptUrl(request.url)) {
        // Only the first mismatch is kept, since later ones may just follow from it.
        if (unexpected_.empty()) {
            unexpected_ = fmt::format("the game asks for exchange {} ({} {}), which the recording {}", id, request.method,
                                      KeptUrl(request.url),
                                      ask == nullptr ? std::string("does not hold")
                                                     : fmt::format("asked at step {} as {} {}", ask->step, ask->text, ask->data));
        }
    }
    // The callback waits here until BeforeStep meets the answer with this number; if the recording
    // holds none, it is not called.
    waiting_[id] = std::move(done);
    return true;
}

}  // namespace Gemwick::App
