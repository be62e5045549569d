/*
 * Turns a queue of pushed input events into per-frame state. The Push methods only append;
 * BeginFrame resets the one-frame flags, then takes events from next_ on and may stop early,
 * leaving the rest for later frames. Position and the held state carry over between frames.
 */
#include "engine/Input.h"

#include <utility>

namespace engine {

void Input::PushPointerDown(Vec2 screen) { events_.push_back({Kind::Down, screen}); }
void Input::PushPointerMove(Vec2 screen) { events_.push_back({Kind::Move, screen}); }
void Input::PushPointerUp(Vec2 screen) { events_.push_back({Kind::Up, screen}); }
void Input::PushBackKey() { events_.push_back({Kind::Back, {}}); }
void Input::PushKeyDown(char key) { events_.push_back({Kind::Key, {}, static_cast<unsigned char>(key)}); }

void Input::PushText(std::string_view text) { typed_ += text; }

void Input::BeginFrame() {
    text_.clear();
    std::swap(text_, typed_);
    down_ = false;
    up_ = false;
    back_ = false;
    keys_.reset();
    while (next_ < events_.size()) {
        const Event e = events_[next_];
        // A second press of the same key stays queued for the next frame, since its one bit in
        // keys_ cannot show two.
        if ((e.kind == Kind::Down && (down_ || up_)) || (e.kind == Kind::Up && (down_ || up_)) ||
            (e.kind == Kind::Back && back_) || (e.kind == Kind::Key && keys_.test(e.key))) {
            break;  // one transition of each kind per frame
        }
        ++next_;
        switch (e.kind) {
            case Kind::Down:
                position_ = e.position;
                down_ = true;
                held_ = true;
                break;
            case Kind::Move: position_ = e.position; break;
            case Kind::Up:
                position_ = e.position;
                up_ = true;
                held_ = false;
                break;
            case Kind::Back: back_ = true; break;
            case Kind::Key: keys_.set(e.key); break;
        }
        // Down, Move, Up takes two frames: the first ends at Down, so position_ is still where the
        // press landed.
        if (down_ || up_) {
            break;
        }
    }
    if (next_ == events_.size()) {
        events_.clear();
        next_ = 0;
    }
}

}  // namespace engine
