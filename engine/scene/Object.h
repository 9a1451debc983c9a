// Base of everything that lives in a scene (objects and components): a name and a liveness anchor.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Shared by an object and every Ref to it; cleared when the object is really destroyed.
struct Anchor {
    bool alive = true;
};

class Object {
public:
    Object() : anchor_(std::make_shared<Anchor>()) {}
    virtual ~Object() { anchor_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
    // A token that expires exactly when this object is destroyed (for tweens and other weak users).
    std::weak_ptr<const void> lifetime() const {
        if (!lifetime_) lifetime_ = std::make_shared<char>(0);
        return lifetime_;
    }
    // True from Destroy() until the end of the frame, when the object goes away.
    bool destroyPending() const { return destroyPending_; }

protected:
    friend class World;
    std::shared_ptr<Anchor> anchor_;
    bool destroyPending_ = false;
    mutable std::shared_ptr<const void> lifetime_;
};

}  // namespace engine
