#pragma once

#include <memory>

namespace engine {

// A weak link to a scene object or component, checked on every use: it reads as null once the
// object is destroyed. Used wherever one object waits on another (tweens, routines, callbacks).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    Ref(U* object) : object_(object) {
        if (object != nullptr) {
            life_ = object->lifeToken();
        }
    }

    T* get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when both name the same object, whether it still lives or not.
    bool Is(const T* object) const { return object_ == object; }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
