#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Pointer (mouse or one finger) and back-key input for the current frame. Back ends and tests
// push events; each frame takes them in order, at most one press or release per frame, so a
// press and a release pushed together are seen in two frames.
class Input {
public:
    void PushPointerDown(Vec2 screen);
    void PushPointerMove(Vec2 screen);
    void PushPointerUp(Vec2 screen);
    void PushBackKey();
    // A key pressed, by its character (lower case for letters).
    void PushKeyDown(char key);
    // Typed text (UTF-8), '\b' for a backspace: it all reaches the next frame's inputString.
    void PushText(std::string_view text);

    bool GetMouseButtonDown(int button = 0) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && up_; }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    Vec2 mousePosition() const { return position_; }
    bool GetBackKeyDown() const { return back_; }
    bool GetKeyDown(char key) const { return keys_.test(static_cast<unsigned char>(key)); }
    // What was typed since the last frame.
    const std::string& inputString() const { return text_; }
    bool HasPendingEvents() const { return next_ < events_.size() || !typed_.empty(); }

    // How far, in screen pixels, a held pointer moves before it counts as a drag.
    float pixelDragThreshold = 10;

    // Called by the world at the start of every frame.
    void BeginFrame();

private:
    enum class Kind { Down, Move, Up, Back, Key };
    struct Event {
        Kind kind;
        Vec2 position;
        unsigned char key = 0;
    };
    // Events not yet taken, from `next_` on; the list empties (keeping its memory) once all
    // are taken, so input allocates nothing frame after frame.
    std::vector<Event> events_;
    std::size_t next_ = 0;
    Vec2 position_;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    bool back_ = false;
    std::bitset<256> keys_;
    std::string typed_;
    std::string text_;
};

}  // namespace engine
