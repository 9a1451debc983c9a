/*
 * Keeps a game object's list of components, with the transform in slot 0, and hands what concerns
 * the whole scene to the World. The constructor fills that slot, ReplaceTransform can swap it
 * until the object is attached, and AddComponent appends behind it. The list owns the components;
 * transform_ and each component's gameObject_ only point, so they must change together with it.
 * Creation, lookups and Instantiate use World::Current(), while Destroy and DontDestroyOnLoad use
 * the object's own world.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    // Both flags default to true and MakeComponent is not used here, so they are cleared by hand.
    transform->dispatch_ = {false, false};
    transform->type_ = Registry::Of<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return World::Current()->CreateObject(std::move(name));
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    if (attached_ || !transform) {
        Log::Error("ReplaceTransform: \"" + name_ + "\" is already in the scene");
        return;
    }
    // typeid on the reference gives the dynamic type, so a class derived from Transform is looked
    // up as itself.
    if (!transform->type_) {
        const Component& object = *transform;  // clang warns of typeid on a dereferenced smart pointer
        transform->type_ = Registry::Find(std::type_index(typeid(object)));
    }
    transform->gameObject_ = this;
    // The old transform dies when slot 0 is overwritten below, so its placement and links are
    // taken over first.
    transform->CopyPlacementFrom(*transform_);
    transform->parent_ = transform_->parent_;
    transform->children_ = std::move(transform_->children_);
    if (Transform* parent = transform->parent_) {
        // Replacing the entry in place keeps the sibling order: {A, old, B} becomes {A, new, B}.
        for (Transform*& sibling : parent->children_) {
            if (sibling == transform_) sibling = transform.get();
        }
    }
    for (Transform* child : transform->children_) child->parent_ = transform.get();
    transform_ = transform.get();
    components_[0] = std::move(transform);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->ActiveChanged(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component->type_) {
        const Component& object = *component;
        component->type_ = Registry::Find(std::type_index(typeid(object)));
    }
    component->gameObject_ = this;
    // Taken before the move empties the pointer; it stays valid when the list grows, since only
    // the owning pointers move.
    Component& result = *component;
    components_.push_back(std::move(component));
    // Comes last, so the world sees the component with its type, object and list place set.
    world_->ComponentAdded(result);
    return result;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* wanted = Registry::Find(typeName);
    if (!wanted) return nullptr;
    for (const auto& component : components_) {
        // The first match in list order wins; a component without a registered type is passed
        // over.
        if (component->type_ && component->type_->IsA(*wanted)) return component.get();
    }
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Argument& argument) {
    bool any = false;
    // Walk by index: a method may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Refers to the component, not its list slot, which may move if the call adds components;
        // those added are reached in this same loop.
        Component& component = *components_[i];
        const MethodInfo* info = component.type_ ? component.type_->FindMethod(method) : nullptr;
        if (!info) continue;
        any = true;
        info->call(component, argument);
    }
    return any;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    return World::Current()->Find(nameOrPath);
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return World::Current()->FindWithTag(tag);
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::Current()->FindAllWithTag(tag);
}

void DontDestroyOnLoad(GameObject& object) {
    object.world().DontDestroyOnLoad(object);
}
void Destroy(GameObject& object, float delay) {
    object.world().Destroy(object, delay);
}
void Destroy(Component& component) {
    component.world().Destroy(component);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return World::Current()->Instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return World::Current()->Instantiate(original, parent, World::Placement{position, rotation});
}

}  // namespace engine
