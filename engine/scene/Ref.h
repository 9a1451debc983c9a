// A handle to a scene object or component that reads as empty once its target is destroyed.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // A null target leaves the anchor empty, and get() then answers nullptr.
    Ref(T* target) {
        if (target) {
            anchor_ = target->anchor();
            target_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    // Copies through get(), so a Ref whose target is gone converts to an empty one.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return anchor_ && anchor_->alive ? target_ : nullptr; }
    // Reaching through a handle whose target is gone is a fault of the caller: test it (or get()) first.
    T* operator->() const {
        assert(get() && "a Ref used after its target was destroyed");
        return get();
    }
    T& operator*() const {
        assert(get() && "a Ref used after its target was destroyed");
        return *get();
    }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { *this = Ref(); }

    // Refs to two different destroyed objects compare equal, since both read as nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<Anchor> anchor_;
    T* target_ = nullptr;
};

}  // namespace engine
