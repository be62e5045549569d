#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace engine {

// Where sounds end up: the window plays them through its mixer, headless runs use the silent one.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(std::string_view clip, bool loop) = 0;
    virtual void Stop(std::string_view clip) = 0;
    // Silences a playing clip without stopping it (the music while an ad shows).
    virtual void SetMuted(std::string_view clip, bool muted) {
        (void)clip;
        (void)muted;
    }
};

// Plays sound clips by name. Silent until a back end is plugged in; `onPlay` lets tests and
// tools hear which clips a scene asked for without any audio device.
class Audio {
public:
    void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
    AudioBackend* backend() const { return backend_.get(); }

    void Play(std::string_view clip, bool loop = false) {
        if (onPlay) onPlay(clip);
        if (backend_) backend_->Play(clip, loop);
    }
    void Stop(std::string_view clip) {
        if (backend_) backend_->Stop(clip);
    }
    void SetMuted(std::string_view clip, bool muted) {
        if (backend_) backend_->SetMuted(clip, muted);
    }

    std::function<void(std::string_view clip)> onPlay;

private:
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
