// The physics engine module: keeps a body in its PhysicsWorld for every enabled collider, steps it on
// scaled time, writes moved bodies back to their Transforms and calls the components' collision and
// trigger callbacks after each fixed step.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;

// Callbacks go to the enabled components (isActiveAndEnabled) of both objects that are not being
// destroyed; disabled components hear nothing. A collider that goes away (disabled, destroyed, its object
// switched off) ends its trigger overlaps at once with OnTriggerExit on both sides, while it still exists.
class PhysicsModule final : public EngineModule {
public:
    // The settings' defaults are the ones tuned for domino chains.
    explicit PhysicsModule(const PhysicsSettings& settings = {});
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    // The module colliders use: the one made last, until it is destroyed; nullptr when there is none.
    static PhysicsModule* Current();

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }

    // Pushes Transforms that code moved, runs the fixed steps, and after each one writes dynamic bodies
    // back and dispatches that step's events.
    void Simulate(World& world, float scaledDeltaTime) override;

    // A scene file's "physics" settings: {"stillSeconds": seconds}, the time after which a still body rests
    // while its island moves (0 leaves sleep to whole islands); a scene without them has the settings the
    // module was made with.
    std::string_view SceneSettingsKey() const override { return "physics"; }
    std::string CheckSceneSettings(const nlohmann::json& settings) const override;
    void ApplySceneSettings(World& world, const nlohmann::json& settings) override;

    // Hands Transforms moved by code since the last update to the bodies at once (ray casts call it, so
    // they see this frame's placements); does nothing during a step.
    void SyncTransforms();

    // The live collider a body's user value stands for, or nullptr.
    Collider* ColliderOf(uint64_t userValue) const;
    // Colliders that currently have an entry (with or without a body).
    int ColliderCount() const { return colliderCount_; }

    // Whether a component takes part in physics: enabled, not being destroyed, on an active object. True
    // already while the object is being switched on, so a collider sees its Rigidbody before it is enabled.
    static bool Participates(const Component& component);

private:
    friend class Collider;
    friend class Rigidbody;

    enum class Role : uint8_t { None, Static, Kinematic, Dynamic, Follower };

    // What a collider's body was made from; a difference means the body is made again.
    struct ShapeKey {
        ShapeType type = ShapeType::Box;
        Vector3 halfExtents{0.0f};
        float radius = 0;
        float height = 0;
        Vector3 center{0.0f};
        std::string mesh;  // a mesh collider's primitive name
        size_t vertexCount = 0;
        size_t indexCount = 0;
        bool continuous = false;
        friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
    };

    struct Entry {
        Ref<Collider> collider;
        const Collider* owner = nullptr;  // identity check only
        uint32_t generation = 1;
        bool used = false;
        BodyId body;
        Role role = Role::None;
        bool isMesh = false;
        bool isBox = false;
        // Last state given to the body or read from it.
        ShapeKey shape;
        Vector3 scale{1.0f};
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        int layer = 0;
        float friction = 0;
        float bounciness = 0;
        float drag = 0;
        float angularDrag = 0;
        bool useGravity = true;
        AxisLock freezePosition;
        AxisLock freezeRotation;
        // The object's Rigidbody while the role is Dynamic or Kinematic.
        Ref<Rigidbody> rigidbody;
        // The Transform's placement version the body was last given or written back at.
        uint32_t placementVersion = 0;
        // A MovePosition / MoveRotation handed to the body, placed on the Transform once a step ran.
        bool moving = false;
        Vector3 moveTarget{0.0f};
        Quaternion moveRotation{1, 0, 0, 0};
    };

    // Two colliders touching (trigger == false) or overlapping; `bodies` counts body pairs, which differ from
    // one while a body is being made again.
    using PairKey = std::tuple<uint64_t, uint64_t, bool>;
    struct PairState {
        int bodies = 0;
        uint64_t triggerKey = 0;
    };

    // From the components.
    void Attach(Collider& collider);
    // Ends the collider's body; with `notify`, its trigger overlaps end with callbacks.
    void Detach(Collider& collider, bool notify);
    void Rebuild(Collider& collider);
    void TriggerChanged(Collider& collider);
    // Gives every collider of the object the role its Rigidbody now asks for.
    void RefreshObject(GameObject& object);

    Entry* EntryOf(const Collider& collider);
    Role RoleOf(const Collider& collider) const;
    ShapeKey KeyOf(const Collider& collider, const Entry& entry) const;
    // Whether the collider's shape differs from the one its body was made from (cheaper than KeyOf);
    // `rigidbody` is the entry's DrivingRigidbody.
    bool ShapeChanged(const Collider& collider, const Entry& entry, const Rigidbody* rigidbody) const;
    // Whether anything PushChanges hands the body differs, placements and layers aside.
    bool FieldsChanged(const Collider& collider, const Entry& entry, const Rigidbody* rigidbody) const;
    // The entry's Rigidbody when it drives the body and still takes part, else nullptr.
    static Rigidbody* DrivingRigidbody(const Entry& entry);
    void SetRole(Entry& entry, Role role);
    void Build(Entry& entry, uint64_t key, Collider& collider);
    void RebuildEntry(Entry& entry, uint64_t key, Collider& collider);
    void ChangeRole(Entry& entry, uint64_t key, Collider& collider, Role role);
    void Free(Entry& entry);
    static uint64_t KeyOf(uint32_t slot, uint32_t generation) { return (uint64_t{generation} << 32) | slot; }

    // Frame and step work, in the order a frame runs. PushChanges hands each entry's changes to its body:
    // layer, material, Rigidbody fields, then a kinematic move (which takes the place of the pose) or the
    // pose.
    void PushChanges();
    void PushLayer(Entry& entry, const Collider& collider);
    void PushMaterial(Entry& entry, const Collider& collider);
    void PushRigidbody(Entry& entry, const Collider& collider, const Rigidbody& rigidbody);
    // Hands a kinematic body the Rigidbody's MovePosition / MoveRotation; false when there is none.
    bool PushMove(Entry& entry, uint32_t slot, const Collider& collider, Rigidbody& rigidbody);
    void PushPose(Entry& entry, const Collider& collider);
    // Takes the Transform's placement version and pose into the entry; false when the pose is the one the
    // body already has.
    static bool TakePose(Entry& entry, const Transform& transform);
    void AfterStep(std::span<const PhysicsEvent> events);
    void WriteBack();
    // Copies a body's pose onto its Transform without the Transform counting as moved by the scene.
    void PlaceTransform(Entry& entry, Transform& transform, const Vector3& position,
                        const Quaternion& rotation);
    void FinishMoves();
    void Begin(const PhysicsEvent& event);
    void End(const PhysicsEvent& event);
    void DispatchCollision(const PhysicsEvent& event, Collider& a, Collider& b);
    void DispatchTrigger(bool enter, Collider& trigger, Collider& other, const PairKey& key);

    PhysicsWorld physics_;
    PhysicsSettings defaults_;  // as made
    std::vector<Entry> entries_;
    std::vector<uint32_t> freeSlots_;
    int colliderCount_ = 0;
    int followerCount_ = 0;
    std::vector<uint32_t> movedSlots_;   // entries whose body Bullet moved in the last step
    std::vector<uint32_t> movingSlots_;  // entries handed a MovePosition / MoveRotation (may repeat)
    // Transform::PlacementEpoch() as of the last push, moved on by write-backs that need no push.
    uint64_t placementsSeen_ = ~uint64_t{0};
    uint64_t layersSeen_ = ~uint64_t{0};  // GameObject::LayerEpoch() as of the last push
    std::map<PairKey, PairState> pairs_;
    std::vector<PhysicsEvent> stepEvents_;
    Collision forA_;
    Collision forB_;
    bool stepping_ = false;
};

}  // namespace engine
