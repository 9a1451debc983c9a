/*
 * Owns the live objects and drives their lifecycle. New trees from CreateObject, Adopt or
 * Instantiate are attached first and then woken by ActivateTrees, while enabling, disabling and
 * reparenting go through the same few activation functions. Frame runs one frame in a fixed order:
 * modules, component updates, routines, tweens, simulation, rendering, then destruction and scene
 * loads. Destroy only marks and queues; RunDestroys removes objects near the end of the frame, so
 * pointers held during the frame's updates stay valid. Flags on objects and components keep each
 * lifecycle call from running twice, even when game code calls back in.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

World* currentWorld = nullptr;

// Looks one level up only and trusts the parent's activeInHierarchy, so callers must update a
// parent before its children. Templates are never active.
bool ShouldBeActive(const GameObject& object) {
    if (!object.activeSelf() || object.isAsset()) return false;
    const Transform* parent = object.transform().parent();
    return !parent || parent->gameObject().activeInHierarchy();
}

}  // namespace

World::World()
    : scenes_(std::make_unique<SceneManager>(*this)), prefabs_(std::make_unique<PrefabLibrary>(*this)) {
    // The first world becomes the current one by itself; later worlds have to call MakeCurrent
    // while it lives.
    if (!currentWorld) currentWorld = this;
    activating_.reserve(1024);
}

World::~World() {
    // Routines go first, while the components they belong to still exist.
    routines_.DestroyAll();
    // Objects go without lifecycle calls: the game is over.
    roots_.clear();
    objects_.clear();
    prefabs_.reset();
    // No other world is picked. Current() returns null until MakeCurrent is called or a new world
    // is constructed.
    if (currentWorld == this) currentWorld = nullptr;
}

World* World::Current() {
    return currentWorld;
}
void World::MakeCurrent() {
    currentWorld = this;
}

// ---- objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    // Must be set before ActivateTree, which skips unattached objects.
    object.attached_ = true;
    if (parent) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
    } else {
        AddRoot(object);
    }
    ActivateTree(object);
    return object;
}

// Takes ownership of trees that are already linked; `roots` must point into `objects`. All roots
// are activated in one call, so the first Awake already finds every object of the batch that
// should be active marked so.
void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots) {
    for (auto& object : objects) {
        object->attached_ = true;
        objects_.push_back(std::move(object));
    }
    for (GameObject* root : roots) AddRoot(*root);
    ActivateTrees(roots.data(), roots.size());
}

void World::AddRoot(GameObject& object) {
    roots_.push_back(&object);
}

void World::RemoveRoot(GameObject& object) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
}

// The index counts places after the root has been taken out: with A, B, C, moving A to 2 gives B,
// C, A. Larger values are clamped to the end and negative ones to the front. An object that is not
// a root is left alone.
void World::SetRootIndex(GameObject& root, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    if (it == roots_.end()) return;
    roots_.erase(it);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &root);
}

namespace {
// Depth first, an object before its children. An inactive object hides its whole subtree.
GameObject* FindInTree(GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name() == name) return &object;
    for (Transform* child : object.transform().children()) {
        if (GameObject* found = FindInTree(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// With `first` the search ends at the first match. Without it the children of a match are searched
// too, so nested objects with the same tag are all collected.
void FindTagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& out, bool first) {
    if (!object.activeInHierarchy() || (first && !out.empty())) return;
    if (object.CompareTag(tag)) {
        out.push_back(&object);
        if (first) return;
    }
    for (Transform* child : object.transform().children()) FindTagged(child->gameObject(), tag, out, first);
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath) const {
    // "Name" anywhere; "Root/Child" or "/Root" from a root.
    const bool fromRoot = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (fromRoot) nameOrPath.remove_prefix(1);
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !fromRoot) {
        for (GameObject* root : roots_) {
            if (GameObject* found = FindInTree(*root, nameOrPath)) return found;
        }
        return nullptr;
    }
    // "Canvas/Panel/Title" splits into the root "Canvas" and the rest "Panel/Title". "/Canvas" and
    // "Canvas/" both leave an empty rest and give the root itself.
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (GameObject* root : roots_) {
        if (!root->activeInHierarchy() || root->name() != first) continue;
        if (rest.empty()) return root;
        Transform* found = root->transform().Find(rest);
        // The Transform search does not promise an active object, so that is checked here. On a
        // miss the next root of the same name gets its turn.
        if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* root : roots_) {
        FindTagged(*root, tag, found, true);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* root : roots_) FindTagged(*root, tag, found, false);
    return found;
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the topmost object, because UnloadSceneObjects looks at roots only. Calling
    // this on a child therefore keeps its whole tree.
    object.transform().root().gameObject().surviveSceneLoad_ = true;
}

void World::Destroy(GameObject& object, float delay) {
    if (object.isAsset()) {
        Log::Error("Destroy: \"" + object.name() + "\" is a template and cannot be destroyed");
        return;
    }
    if (delay > 0) {
        // Held through a Ref, since the object may be destroyed by other means before its time. At
        // time 10 a delay of 2 is due at 12.
        delayedDestroys_.push_back({Ref<GameObject>(object), Time::time() + delay});
        return;
    }
    MarkDestroy(object);
}

// Marks the whole tree but calls nothing and frees nothing. The flag keeps an object from being
// queued twice, and on components it also stops them from being enabled in the meantime.
void World::MarkDestroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    for (auto& component : object.components_) component->destroyPending_ = true;
    destroyObjects_.push_back(&object);
    for (Transform* child : object.transform().children()) MarkDestroy(child->gameObject());
}

void World::Destroy(Component& component) {
    // An object cannot exist without its Transform, which the code here reads without a null
    // check.
    if (&component == component.gameObject_->transform_) {
        Log::Error("Destroy: the Transform of \"" + component.gameObject_->name() + "\" cannot be removed");
        return;
    }
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyComponents_.push_back(&component);
}

// Copies in two passes: first the tree of objects and components, then their fields. A field may
// refer to something copied later, so references can be remapped only once every copy exists.
GameObject& World::Instantiate(const GameObject& original, Transform* parent,
                               const std::optional<Placement>& placement) {
    std::vector<std::unique_ptr<GameObject>> made;
    std::vector<std::pair<const Component*, Component*>> pairs;
    RemapTable remap;

    // Build the copied tree, unattached.
    auto copyTree = [&](auto& self, const GameObject& source, Transform* copyParent) -> GameObject& {
        made.push_back(std::make_unique<GameObject>(*this, source.name_));
        GameObject& copy = *made.back();
        // Only these settings are carried over. The asset mark is not, so a copy of a template is
        // an ordinary object that can become active.
        copy.tag_ = source.tag_;
        copy.layer_ = source.layer_;
        copy.activeSelf_ = source.activeSelf_;
        const Transform& sourceTransform = *source.transform_;
        // Done before the Transform is entered in the remap table and the pairs, which would
        // otherwise keep pointers to the one being replaced.
        if (sourceTransform.type_ && sourceTransform.type_->type != std::type_index(typeid(Transform))) {
            auto replacement = sourceTransform.type_->create();
            copy.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(replacement.release())));
        }
        copy.transform_->CopyPlacementFrom(sourceTransform);
        remap[&source] = &copy;
        remap[source.transform_] = copy.transform_;
        pairs.emplace_back(source.transform_, copy.transform_);
        for (const auto& component : source.components_) {
            // The Transform was paired above; a second copy would give the object two.
            if (component.get() == source.transform_) continue;
            if (!component->type_ || !component->type_->create) {
                Log::Error("Instantiate: component of \"" + source.name_ +
                           "\" has no registered type; not copied");
                continue;
            }
            auto componentCopy = component->type_->create();
            componentCopy->gameObject_ = &copy;
            // awoken_ and onEnabled_ are not copied, so the new component goes through its own
            // Awake, OnEnable and Start.
            componentCopy->enabled_ = component->enabled_;
            remap[component.get()] = componentCopy.get();
            pairs.emplace_back(component.get(), componentCopy.get());
            copy.components_.push_back(std::move(componentCopy));
        }
        if (copyParent) {
            copy.transform_->parent_ = copyParent;
            copyParent->children_.push_back(copy.transform_);
        }
        for (Transform* child : sourceTransform.children_) self(self, child->gameObject(), copy.transform_);
        return copy;
    };
    // No parent yet, so the original's own parent is not taken over. The requested one is linked
    // after the fields are copied.
    GameObject& root = copyTree(copyTree, original, nullptr);

    for (auto [source, copy] : pairs) {
        if (source->type_) source->type_->CopyFields(*source, *copy, remap);
    }

    for (auto& object : made) {
        object->attached_ = true;
        objects_.push_back(std::move(object));
    }
    if (parent) {
        root.transform_->parent_ = parent;
        parent->children_.push_back(root.transform_);
    } else {
        AddRoot(root);
    }
    if (placement) {
        // World placement, so the parent must be linked first: under an unrotated, unscaled parent
        // at (10, 0, 0), a position of (12, 0, 0) becomes a local (2, 0, 0). It is set before
        // activation so that Awake sees the final place.
        root.transform_->SetPosition(placement->position);
        root.transform_->SetRotation(placement->rotation);
    }
    ActivateTree(root);
    return root;
}

// ---- activation and lifecycle ----

void World::ActivateTree(GameObject& object) {
    GameObject* const roots[] = {&object};
    ActivateTrees(roots, 1);
}

// Every object of the trees is marked active first, so that each Awake and OnEnable can reach the whole
// tree (Find, GetComponentInChildren); then each object's components wake, parents before children.
void World::ActivateTrees(GameObject* const* roots, size_t count) {
    // activating_ is one stack shared by nested calls. If this call marks three objects in slots 0
    // to 2 and an Awake instantiates a tree of two, the nested call uses slots 3 and 4 and cuts
    // the list back to three before returning.
    const size_t first = activating_.size();
    for (size_t i = 0; i < count; ++i) {
        if (roots[i]->attached_ && !roots[i]->activeInHierarchy_ && ShouldBeActive(*roots[i]))
            MarkActive(*roots[i]);
    }
    // Calls below may activate other trees: those go after `last` and are done before their call returns.
    const size_t last = activating_.size();
    // Read by index because a nested call may reallocate the list. The pointers stay valid since
    // destruction waits for RunDestroys.
    for (size_t i = first; i < last; ++i) WakeObject(*activating_[i]);
    activating_.resize(first);
}

void World::MarkActive(GameObject& object) {
    if (object.activeInHierarchy_ || !ShouldBeActive(object)) return;
    // Set before the children are visited, because their own check reads this flag.
    object.activeInHierarchy_ = true;
    activating_.push_back(&object);
    for (Transform* child : object.transform_->children_) MarkActive(child->gameObject());
}

void World::WakeObject(GameObject& object) {
    // By index with the size read anew, as an Awake may add components to this same object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;  // an Awake or OnEnable switched it off again
        Component& component = *object.components_[i];
        if (!component.awoken_) {
            // Set before the call so that a reentrant activation cannot run Awake again. Awake
            // also runs for disabled components; only OnEnable depends on enabled_.
            component.awoken_ = true;
            component.Awake();
        }
        if (!object.activeInHierarchy_) return;
        if (component.enabled_ && !component.onEnabled_ && !component.destroyPending_)
            EnableComponent(component);
    }
}

// Clears the parent's flag first, which makes each child's check fail in turn. Components stay
// awoken, so a later activation brings OnEnable but no second Awake. Routines are stopped, while
// delayed calls are left in place.
void World::DeactivateTree(GameObject& object) {
    if (!object.activeInHierarchy_ || ShouldBeActive(object)) return;
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.onEnabled_) DisableComponent(component);
        routines_.StopAll(component);
    }
    for (size_t i = 0; i < object.transform_->children_.size(); ++i) {
        DeactivateTree(object.transform_->children_[i]->gameObject());
    }
}

void World::EnableComponent(Component& component) {
    // The flag is set and Start is queued before OnEnable runs, so if OnEnable disables the
    // component again, DisableComponent sees it as enabled. QueueStart ignores a component that
    // has already started.
    component.onEnabled_ = true;
    updates_.QueueStart(component);
    component.OnEnable();
}

void World::DisableComponent(Component& component) {
    // Cleared first, so switching the component off again inside OnDisable does not call OnDisable
    // twice.
    component.onEnabled_ = false;
    component.OnDisable();
}

// Safe to call when nothing changed: both branches check the present state first. An object
// switched on under an inactive parent stays inactive until the parent is switched on.
void World::ActiveChanged(GameObject& object) {
    if (!object.attached_) return;
    if (ShouldBeActive(object)) {
        ActivateTree(object);
    } else {
        DeactivateTree(object);
    }
}

void World::ParentChanged(GameObject& object, Transform* oldParent) {
    if (!object.attached_) return;
    // A null old parent means the object was a root. Moving from root to root takes it out and
    // adds it at the end of the list.
    if (!oldParent) RemoveRoot(object);
    if (!object.transform_->parent_) AddRoot(object);
    ActiveChanged(object);
}

void World::ComponentAdded(Component& component) {
    GameObject& object = *component.gameObject_;
    // On an inactive object nothing is called now; WakeObject does it when the object becomes
    // active.
    if (!object.attached_ || !object.activeInHierarchy_) return;
    component.awoken_ = true;
    component.Awake();
    // Checked again, since Awake may have switched the object off or already enabled the
    // component.
    if (component.enabled_ && object.activeInHierarchy_ && !component.onEnabled_ &&
        !component.destroyPending_) {
        EnableComponent(component);
    }
}

void World::SetComponentEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled) return;
    // Recorded even when the object is inactive or unattached; WakeObject reads it on activation.
    component.enabled_ = enabled;
    if (!component.gameObject_->attached_ || !component.gameObject_->activeInHierarchy_) return;
    if (enabled && !component.onEnabled_ && !component.destroyPending_) {
        EnableComponent(component);
    } else if (!enabled && component.onEnabled_) {
        DisableComponent(component);
    }
}

// ---- frame loop ----

template <class Call>
void World::ForEachModule(const Call& call) {
    // By index: a module may add another.
    for (size_t i = 0; i < modules_.size(); ++i) call(*modules_[i]);
}

void World::AddModule(EngineModule& module) {
    // Adding a module twice has no effect, so each is called once per step, in the order added.
    if (std::find(modules_.begin(), modules_.end(), &module) == modules_.end()) modules_.push_back(&module);
}

void World::RemoveModule(EngineModule& module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), &module), modules_.end());
}

void World::Pause(bool paused) {
    ForEachModule([&](EngineModule& module) { module.Paused(*this, paused); });
}

void World::Quit() {
    ForEachModule([this](EngineModule& module) { module.Quit(*this); });
}

void World::SceneLoaded(std::string_view sceneName) {
    ForEachModule([&](EngineModule& module) { module.SceneLoaded(*this, sceneName); });
}

namespace {

// Returns a shared null value when the key or the whole scene object is missing, so the reference
// is valid in every case.
const nlohmann::json& SettingsOf(const nlohmann::json& scene, std::string_view key) {
    static const nlohmann::json none;
    if (key.empty() || !scene.is_object()) return none;
    const auto it = scene.find(std::string(key));
    return it == scene.end() ? none : *it;
}

}  // namespace

// Returns the first module's complaint, prefixed with its key, or an empty string when all accept.
// After the first error the remaining modules are not asked.
std::string World::CheckSceneSettings(const nlohmann::json& scene) {
    std::string error;
    ForEachModule([&](EngineModule& module) {
        const std::string_view key = module.SceneSettingsKey();
        if (error.empty() && !key.empty()) {
            const std::string what = module.CheckSceneSettings(SettingsOf(scene, key));
            if (!what.empty()) error = "\"" + std::string(key) + "\": " + what;
        }
    });
    return error;
}

void World::ApplySceneSettings(const nlohmann::json& scene) {
    ForEachModule([&](EngineModule& module) {
        const std::string_view key = module.SceneSettingsKey();
        // Called even when the scene lacks the key, with a null value, so a module can fall back
        // from what an earlier scene set.
        if (!key.empty()) module.ApplySceneSettings(*this, SettingsOf(scene, key));
    });
}

// The order is part of the contract. Starts precede updates so that no component updates before
// its Start; LateUpdate follows the simulation and sees its results; destroys and scene loads wait
// until rendering and the end-of-frame routines are done.
void World::Frame(float unscaledSeconds) {
    Time::BeginFrame(unscaledSeconds);
    ForEachModule([this](EngineModule& module) { module.EarlyUpdate(*this); });
    updates_.RunStarts();
    updates_.RunUpdates();
    routines_.RunRoutines(RoutineScheduler::Phase::Frame);
    routines_.RunDelayedCalls();
    AdvanceTweens();
    ForEachModule([this](EngineModule& module) { module.Simulate(*this, Time::deltaTime()); });
    updates_.RunLateUpdates();
    ForEachModule([this](EngineModule& module) { module.Render(*this); });
    routines_.RunRoutines(RoutineScheduler::Phase::EndOfFrame);
    RunDestroys();
    scenes_->ProcessPending();
    // Comes last because destroys and a scene load leave gaps in the update and routine lists.
    Compact();
}

void World::SetTweenStep(std::unique_ptr<TweenStep> step) {
    // Checked by assert, so only in builds that keep asserts.
    assert(step && !tweens_ && "a world's tween step is set once");
    tweens_ = std::move(step);
}

void World::AdvanceTweens() {
    if (tweens_) tweens_->Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

void World::Compact() {
    updates_.Compact();
    routines_.Compact();
}

// ---- destruction ----

void World::RunDestroys() {
    for (DelayedDestroy& delayed : delayedDestroys_) {
        // An object already gone gives null here and is skipped; its entry is removed below. The
        // slack lets a clock that stands just short of the due time still count.
        if (GameObject* object = delayed.object.get();
            object && Time::time() + kDueTimeSlack >= delayed.due) {
            MarkDestroy(*object);
            // An empty reference doubles as the mark for removal.
            delayed.object = nullptr;
        }
    }
    if (!delayedDestroys_.empty()) {
        delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                              [](const DelayedDestroy& d) { return !d.object; }),
                               delayedDestroys_.end());
    }
    // OnDisable and OnDestroy may destroy more: go on until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
        // The queues are moved into locals, because OnDisable and OnDestroy may add to the members
        // while DestroyNow walks these.
        objects.swap(destroyObjects_);
        components.swap(destroyComponents_);
        DestroyNow(objects, components);
    }
}

// Single components go first, then whole trees in stages: collect, disable, destroy, unlink, free.
void World::DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components) {
    for (Component* component : components) {
        GameObject& owner = *component->gameObject_;
        if (owner.doomed_) continue;  // goes with its object
        if (component->onEnabled_) DisableComponent(*component);
        // A component that never woke gets no OnDestroy, so the two calls stay paired.
        if (component->awoken_) component->OnDestroy();
        // Must come before the erase, which frees the component while the update lists hold plain
        // pointers to it.
        Retire(*component);
        auto& list = owner.components_;
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; }),
            list.end());
    }

    // Every object of the destroyed trees, parents before children.
    std::vector<GameObject*> doomed;
    auto collect = [&](auto& self, GameObject& object) -> void {
        // Each object is collected once, even when it and its parent are both in the queue.
        if (object.doomed_) return;
        object.doomed_ = true;
        doomed.push_back(&object);
        for (Transform* child : object.transform_->children_) self(self, child->gameObject());
    };
    for (GameObject* object : objects) {
        // From the topmost object being destroyed, so that parents come before their children.
        GameObject* top = object;
        // If a child was destroyed before its parent, the queue reads child, parent. Climbing from
        // the child to the highest pending ancestor still collects the parent first.
        while (top->transform_->parent_ && top->transform_->parent_->gameObject().destroyPending_) {
            top = &top->transform_->parent_->gameObject();
        }
        collect(collect, *top);
    }
    if (doomed.empty()) return;

    // Every OnDisable of all the trees runs before the first OnDestroy, so an OnDisable can still
    // reach objects that are about to go.
    for (GameObject* object : doomed) {
        for (auto& component : object->components_) {
            if (component->onEnabled_) DisableComponent(*component);
        }
    }
    for (GameObject* object : doomed) {
        for (size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.awoken_) component.OnDestroy();
            Retire(component);
        }
        object->activeInHierarchy_ = false;
    }
    for (GameObject* object : doomed) {
        Transform* parent = object->transform_->parent_;
        if (!parent) {
            RemoveRoot(*object);
        } else if (!parent->gameObject().doomed_) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), object->transform_), siblings.end());
        }
    }
    // Frees all the doomed objects in one pass, after the roots, parents and schedulers have let
    // go of them.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->doomed_; }),
                   objects_.end());
}

// Nothing calls a destroyed component again: its routines, delayed calls and per-frame calls go with it.
void World::Retire(Component& component) {
    routines_.StopAll(component);
    routines_.CancelInvokes(component);
    updates_.Remove(component);
}

void World::UnloadSceneObjects() {
    const std::vector<GameObject*> roots = roots_;
    // Survivors keep their whole tree, since marking starts at roots and goes down. Objects queued
    // for destruction earlier go in the same run, and their OnDestroy calls are done before this
    // returns.
    for (GameObject* root : roots) {
        if (!root->surviveSceneLoad_) MarkDestroy(*root);
    }
    RunDestroys();
}

}  // namespace engine
