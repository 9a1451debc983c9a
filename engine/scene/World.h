// The running game: owns every scene object, wakes, enables and disables them as they change, runs the
// frame's steps in order and carries out deferred destruction and scene loads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/EngineModule.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/TweenStep.h"
#include "engine/scene/UpdateDispatcher.h"

namespace engine {

class SceneManager;
class PrefabLibrary;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to through the static helpers (GameObject::Find, Destroy, Instantiate...).
    static World* Current();
    void MakeCurrent();

    // ---- objects ----
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // An active object by name anywhere, or by a path of names from a root ("Root/Child", "/Root").
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    // Deep copy; the copy is placed under `parent` with the original's local placement, or at the given
    // world placement, before its Awake runs.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
    };
    GameObject& Instantiate(const GameObject& original, Transform* parent,
                            const std::optional<Placement>& placement = std::nullopt);
    // Puts objects built elsewhere (a scene read) into the world and runs their Awake and OnEnable.
    void Adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots);

    // ---- frame loop ----
    // One frame of `unscaledSeconds` real time: input and messages, Start, Update, routines and delayed
    // calls, tweens, physics, LateUpdate, rendering, end-of-frame routines, destruction, scene load.
    void Frame(float unscaledSeconds);
    void AddModule(EngineModule& module);
    void RemoveModule(EngineModule& module);
    // Tells the modules (and through them the stored settings) that the app pauses, resumes or quits.
    void Pause(bool paused);
    void Quit();
    // Tells the modules that a scene has replaced the previous one.
    void SceneLoaded(std::string_view sceneName);
    // A scene file's settings for the modules (each under its module's key): what is wrong with them, or
    // empty; and handing them over (a module whose key is absent goes back to its defaults).
    std::string CheckSceneSettings(const nlohmann::json& scene);
    void ApplySceneSettings(const nlohmann::json& scene);

    SceneManager& scenes() { return *scenes_; }
    PrefabLibrary& prefabs() { return *prefabs_; }

    // Destroys every object not marked to survive scene loads, at once (scene replacement).
    void UnloadSceneObjects();

    // The frame's tween step (after delayed calls, before physics), owned by the world and ended with it.
    // The tween module, above the scene, sets it once, on first use (engine::Tweens).
    TweenStep* tweenStep() const { return tweens_.get(); }
    void SetTweenStep(std::unique_ptr<TweenStep> step);

private:
    // What the scene's own classes tell the world as objects and components change.
    friend class Component;
    friend class GameObject;
    friend class Transform;
    RoutineScheduler& routines() { return routines_; }
    void ComponentAdded(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);
    void ActiveChanged(GameObject& object);
    void ParentChanged(GameObject& object, Transform* oldParent);
    // Moves a root object to a place in the order of roots.
    void SetRootIndex(GameObject& root, int index);

    struct DelayedDestroy {
        Ref<GameObject> object;
        double due = 0;
    };

    template <class Call>
    void ForEachModule(const Call& call);
    void AdvanceTweens();
    void RunDestroys();
    void Compact();
    void ActivateTree(GameObject& object);
    void ActivateTrees(GameObject* const* roots, size_t count);
    void MarkActive(GameObject& object);
    void WakeObject(GameObject& object);
    void DeactivateTree(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void MarkDestroy(GameObject& object);
    void DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components);
    void Retire(Component& component);
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> activating_;  // objects whose components are being woken, by ActivateTrees
    UpdateDispatcher updates_;
    RoutineScheduler routines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<EngineModule*> modules_;
    std::unique_ptr<TweenStep> tweens_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PrefabLibrary> prefabs_;
};

}  // namespace engine
