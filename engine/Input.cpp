/*
 * Queues input as it is pushed and hands it out one frame at a time. Every push goes through Push,
 * which shows the event to the tap and then stores it, typed text in one string and the rest in an
 * ordered list. BeginFrame resets the per-frame flags and takes events from that list until one
 * must wait for a later frame.
 */
#include "engine/Input.h"

#include <utility>

namespace engine {

void Input::PushPointerDown(Vec2 screen) { Push({Pushed::Kind::Down, screen, 0, {}}); }
void Input::PushPointerMove(Vec2 screen) { Push({Pushed::Kind::Move, screen, 0, {}}); }
void Input::PushPointerUp(Vec2 screen) { Push({Pushed::Kind::Up, screen, 0, {}}); }
void Input::PushBackKey() { Push({Pushed::Kind::Back, {}, 0, {}}); }
void Input::PushKeyDown(char key) { Push({Pushed::Kind::Key, {}, key, {}}); }
void Input::PushText(std::string_view text) { Push({Pushed::Kind::Text, {}, 0, text}); }

void Input::Push(const Pushed& event) {
    if (tap_) tap_(event);
    using P = Pushed::Kind;
    switch (event.kind) {
        case P::Down: events_.push_back({Kind::Down, event.position}); break;
        case P::Move: events_.push_back({Kind::Move, event.position}); break;
        case P::Up: events_.push_back({Kind::Up, event.position}); break;
        case P::Back: events_.push_back({Kind::Back, {}}); break;
        // The cast keeps codes above 127 usable as an index into the 256 key bits: F1 is 0xE1,
        // which is 225 here but negative in a signed char.
        case P::Key: events_.push_back({Kind::Key, {}, static_cast<unsigned char>(event.key)}); break;
        case P::Text: typed_ += event.text; break;
    }
}

void Input::BeginFrame() {
    text_.clear();
    // Swapping after the clear leaves typed_ empty for the next pushes and lets the two strings
    // trade buffers.
    std::swap(text_, typed_);
    down_ = false;
    up_ = false;
    back_ = false;
    keys_.reset();
    while (next_ < events_.size()) {
        const Event e = events_[next_];
        if ((e.kind == Kind::Down && (down_ || up_)) || (e.kind == Kind::Up && (down_ || up_)) ||
            (e.kind == Kind::Back && back_) || (e.kind == Kind::Key && keys_.test(e.key))) {
            // The event stays at next_ and holds back all behind it, so order is kept: Key a, Key
            // a, Back takes two frames.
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
