// Base of every kit manager: at most one live instance per concrete type, reachable from anywhere; a
// duplicate destroys its own object.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tamber::Utils {

template <class T>
class Singleton : public engine::Component {
public:
    // What the slot holds: the live instance, or nullptr. Never creates or searches.
    static T* instance() { return m_Instance.get(); }
    // False once the instance has been destroyed, even though the slot still names it.
    static bool IsInstanceExists() { return m_Instance.get() != nullptr; }

    // The creation step; derived classes that add work call it first.
    void Awake() override {
        if (IsInstanceExists()) {
            engine::Destroy(gameObject());
            return;
        }
        m_Instance = static_cast<T*>(this);
    }
    // The destruction step: only the instance that holds the slot empties it.
    void OnDestroy() override {
        if (m_Instance.get() == this) m_Instance = nullptr;
    }

private:
    static inline engine::Ref<T> m_Instance;
};

}  // namespace Tamber::Utils
