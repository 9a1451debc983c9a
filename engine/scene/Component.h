// Base of every scene component: its object, enabled state, lifecycle calls, routines and delayed calls.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct TypeInfo;

// Makes a component of type T that calls only the per-frame steps T overrides; `type` is its registered
// type (when null, it is looked up as the component joins an object).
template <class T>
std::unique_ptr<T> MakeComponent(const TypeInfo* type = nullptr);

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Enabling an active component calls OnEnable (and Start before its next Update); disabling calls
    // OnDisable.
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return onEnabled_; }

    // The registered type, or nullptr for a component type that was never registered.
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait; the frame loop resumes it. It ends with its object
    // (destroyed or deactivated).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Calls a registered method of this component by name after a delay of game time.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, called after the fixed step in which they happened.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class World;
    friend class GameObject;
    friend class SceneReader;
    friend class UpdateDispatcher;
    template <class T>
    friend std::unique_ptr<T> MakeComponent(const TypeInfo* type);

    // Which per-frame calls the type really overrides, set by MakeComponent. A component made by hand
    // (std::make_unique) gets both, to be safe.
    struct Dispatch {
        bool update = true;
        bool lateUpdate = true;
    };
    template <class T>
    static constexpr Dispatch DispatchOf() {
        return {!std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>};
    }

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Dispatch dispatch_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    int startSlot_ = -1;  // place in the dispatcher's list of pending Starts while queued
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
};

template <class T>
std::unique_ptr<T> MakeComponent(const TypeInfo* type) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>();
    component->dispatch_ = Component::DispatchOf<T>();
    component->type_ = type;
    return component;
}

}  // namespace engine
