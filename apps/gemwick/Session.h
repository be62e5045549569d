#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "apps/common/Recording.h"
#include "engine/Http.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Gemwick::Core {
class BaseScene;
}
namespace Gemwick::Game::Common {
class GameBoard;
}

namespace Gemwick::App {

// The checksum of the game's state that a recording's checks hold: the scene and its top popup,
// the player record, the board (score, stars, moves, limit, every cell) and the world's random stream.
// Cheap enough for every step: it keeps the scene's controller and the board it found.
class StateChecksum {
public:
    std::uint64_t operator()(const engine::World& world);

private:
    int sceneId_ = -1;
    engine::Ref<Core::BaseScene> scene_;
    engine::Ref<Game::Common::GameBoard> board_;
};

// What the logic loop asks of a recorded or replayed session around each of its fixed steps.
class Session {
public:
    virtual ~Session() = default;
    // Before step `step` (the steps done so far): false when the session ends here.
    virtual bool BeforeStep(std::int64_t step) = 0;
    // After the step: `steps` are done.
    virtual void AfterStep(std::int64_t steps) = 0;
    // The run ends after `steps` steps.
    virtual void Finish(std::int64_t steps) = 0;
    // Once a drawn frame: what was written reaches the file.
    virtual void Flush() {}
};

// Records the session as it is played: the window's input and focus, the screen's size, the
// exchanges the game's main thread asks for and the answers (each handed to the game before the
// step after it arrived, so that a replay can hand it over at the same step), and a check of the
// state at every step where it changed.
class SessionRecorder final : public Session, public engine::http::ExchangeGate {
public:
    // Starts writing `file`; throws std::runtime_error when it cannot be created.
    SessionRecorder(engine::World& world, const std::filesystem::path& file, const RecordingHeader& header);
    ~SessionRecorder() override;

    bool BeforeStep(std::int64_t step) override;
    void AfterStep(std::int64_t steps) override { step_ = steps; }
    void Finish(std::int64_t steps) override;
    void Flush() override { writer_.Flush(); }
    bool Intercept(engine::http::Request& request, std::function<void(engine::http::Response)>& done) override;

    const std::filesystem::path& file() const { return writer_.file(); }

private:
    struct Arrived;
    void Write(RecordedEvent event);

    engine::World& world_;
    RecordingWriter writer_;
    StateChecksum checksum_;
    std::thread::id mainThread_;
    std::int64_t step_ = 0;
    int exchanges_ = 0;
    std::uint64_t lastCheck_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<Arrived> arrived_;
};

// The state of a replay differs from the recording's at `step`.
class ReplayDiverged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays a recording back: each event before its step, each recorded answer to the exchange the
// game asks for (nothing is sent; exchanges from other threads fail at once), and the state
// compared at every step, so that the first step whose state differs is named. It ends at the recording's end,
// or at the last step of a recording cut short.
class SessionPlayer final : public Session, public engine::http::ExchangeGate {
public:
    SessionPlayer(engine::World& world, Recording recording);
    ~SessionPlayer() override;

    // Throws ReplayDiverged at the first check that differs, or at an exchange the recording did
    // not ask for at this step.
    bool BeforeStep(std::int64_t step) override;
    void AfterStep(std::int64_t steps) override { step_ = steps; }
    void Finish(std::int64_t steps) override;
    bool Intercept(engine::http::Request& request, std::function<void(engine::http::Response)>& done) override;

    // The steps played so far.
    std::int64_t steps() const { return step_; }

private:
    [[noreturn]] void Diverge(std::int64_t step, const std::string& what) const;

    engine::World& world_;
    Recording recording_;
    StateChecksum checksum_;
    std::thread::id mainThread_;
    std::size_t next_ = 0;
    std::int64_t step_ = 0;
    std::int64_t lastMatched_ = -1;
    std::optional<std::uint64_t> lastCheck_;
    int exchanges_ = 0;
    std::map<int, std::function<void(engine::http::Response)>> waiting_;
    // The first exchange that the recording did not ask for, reported before the next step.
    std::string unexpected_;
};

}  // namespace Gemwick::App
