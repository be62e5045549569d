#pragma once

#include <bitset>
#include <functional>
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
    // One event as a back end or a test pushed it: what a session recording keeps and replays.
    struct Pushed {
        enum class Kind { Down, Move, Up, Back, Key, Text };
        Kind kind = Kind::Down;
        Vec2 position;
        char key = 0;
        std::string_view text;
    };
    // Sees every event as it is pushed, before any frame takes it; empty for none.
    using Tap = std::function<void(const Pushed&)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }
    // Pushes the event as its own Push call would.
    void Push(const Pushed& event);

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
    Tap tap_;
};

// The key code of function key F`number` (1 to 12) for PushKeyDown and GetKeyDown: codes above
// every character a game binds.
constexpr char FunctionKey(int number) { return static_cast<char>(0xE0 + number); }

}  // namespace engine
