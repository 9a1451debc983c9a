// A scene object: name, tag, layer, active flag, its Transform and the components it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

struct Argument;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    // Makes an object in the running world, active, at the root.
    static GameObject& Create(std::string name = "GameObject");

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Exact, case-sensitive.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        layer_ = layer;
        ++layerEpoch_;
    }
    // Goes up whenever any object's layer is set, so a mirror can skip reading layers while none was.
    static uint64_t LayerEpoch() { return layerEpoch_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (and not a template asset).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // A template held by the prefab library: never active, never found, only copied.
    bool isAsset() const { return isAsset_; }

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    template <class T>
    T& AddComponent();
    // Adds a component made elsewhere (the registry, a copy); runs Awake and OnEnable if the object is
    // active.
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // By registered type name, including registered base types.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named registered method on every component of this object that has it; false when none has.
    bool SendMessage(std::string_view method, const Argument& argument);

    // Finds an active object by name, or by a path "Root/Child" (or "/Root") from a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class SceneReader;

    // Replaces the plain Transform with a subtype (an interface rectangle) while the object is being built
    // (read from a scene, or copied).
    void ReplaceTransform(std::unique_ptr<Transform> transform);

    template <class T>
    static void CollectInChildren(const GameObject& object, bool includeInactive, std::vector<T*>& out);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    inline static uint64_t layerEpoch_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isAsset_ = false;
    bool surviveSceneLoad_ = false;
    bool attached_ = false;  // in the world's lists (not a template, not a scene still being read)
    bool doomed_ = false;    // its destruction is being carried out
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Marks a root object to survive scene loads.
void DontDestroyOnLoad(GameObject& object);
// Destroys the object and its children at the end of the frame (or after a delay of game time).
void Destroy(GameObject& object, float delay = 0);
void Destroy(Component& component);
// Deep copy of an object tree; references inside the copy point at the copies.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// ---- templates ----

template <class T>
T& GameObject::AddComponent() {
    auto component = MakeComponent<T>();
    T& result = *component;
    AddComponent(std::move(component));
    return result;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) result.push_back(match);
    }
    return result;
}

template <class T>
void GameObject::CollectInChildren(const GameObject& object, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !object.activeInHierarchy() && !object.isAsset()) return;
    for (const auto& component : object.components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
    }
    for (Transform* child : object.transform().children())
        CollectInChildren(child->gameObject(), includeInactive, out);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    CollectInChildren(*this, includeInactive, result);
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (T* match = t->gameObject().GetComponent<T>()) return match;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
