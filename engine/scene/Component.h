// Base of every scene component: its object, enabled state, lifecycle calls, routines and delayed calls.
#pragma once

#include <cstdint>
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

    // Set when a component is made: which per-frame calls the type really overrides. A component made by
    // hand (not by AddComponent<T> or the registry) gets both, to be safe.
    struct Dispatch {
        bool update = true;
        bool lateUpdate = true;
    };
    template <class T>
    static constexpr Dispatch DispatchOf() {
        return {!std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>};
    }
    void SetDispatch(Dispatch dispatch, const TypeInfo* type) {
        dispatch_ = dispatch;
        type_ = type;
    }

private:
    friend class World;
    friend class GameObject;
    friend class SceneReader;
    friend class UpdateDispatcher;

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

}  // namespace engine
