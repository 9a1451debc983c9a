// PhysicsModule: colliders' bodies, the frame's push, step and write-back, and collision callbacks.
#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FreeSlots.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Keeps physics bodies in step with the scene's colliders and turns contact events into component
// callbacks. Each frame changed fields and poses are pushed to the bodies, then the world runs its
// fixed steps; after each step dynamic poses return to their Transforms before callbacks run. Each
// entry holds a snapshot of what was last pushed, and is named by a 64-bit key with the slot in
// the low half and the generation in the high half, so a key from a freed entry finds nothing. A
// table of overlapping pairs decides when game code hears of a beginning or an end.
PhysicsModule* current = nullptr;

Rigidbody* LiveRigidbody(const GameObject& object) {
    Rigidbody* rigidbody = object.GetComponent<Rigidbody>();
    return rigidbody && PhysicsModule::Participates(*rigidbody) ? rigidbody : nullptr;
}

// The collider that carries the object's rigid body: its first one taking part in physics.
const Collider* Carrier(const GameObject& object) {
    // Component order decides: with a disabled box before an enabled one the second carries the
    // body, and enabling the first takes the role away from it.
    for (const auto& component : object.components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider && PhysicsModule::Participates(*collider)) return collider;
    }
    return nullptr;
}

// Calls every enabled component of the object that is not on its way out. Callbacks may add components.
template <class Call>
void CallComponents(GameObject& object, Call&& call) {
    const auto& components = object.components();
    // Walks by index and reads the size on each pass, so no iterator is held across a callback
    // that makes the list grow.
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.isActiveAndEnabled() && !component.destroyPending()) call(component);
    }
}

std::string Where(const Collider& collider) {
    return std::string(collider.typeName()) + " on \"" + collider.gameObject().name() + "\"";
}

float ValidMass(const Rigidbody& rigidbody, const Collider& collider) {
    const float mass = rigidbody.mass();
    // Zero, a negative value, NaN and infinity are all replaced by 1. Only the body gets the 1;
    // the component keeps its own value, so the error is logged again whenever the body is
    // rebuilt.
    if (std::isfinite(mass) && mass > 0) return mass;
    Log::Error("PhysicsModule: the Rigidbody of " + Where(collider) + " has mass " + std::to_string(mass) +
               "; 1 is used");
    return 1.0f;
}

// The world has logged why a call on a body failed; this says whose body it was.
void Check(bool done, std::string_view what, const Collider& collider) {
    if (!done) Log::Error("PhysicsModule: " + std::string(what) + " failed for " + Where(collider));
}

}  // namespace

PhysicsModule::PhysicsModule(const PhysicsSettings& settings) : physics_(settings), defaults_(settings) {
    current = this;
    // Room for the most contacts an event can carry, so filling these reused lists in
    // DispatchCollision does not allocate.
    forA_.contacts.reserve(PhysicsEvent::MaxContacts);
    forB_.contacts.reserve(PhysicsEvent::MaxContacts);
}

PhysicsModule::~PhysicsModule() {
    // Colliders may outlive the module, so those still attached lose their body id and key here
    // instead of keeping handles into a world that is going away.
    for (Entry& entry : entries_) {
        if (!entry.used) continue;
        if (Collider* collider = entry.collider.get()) {
            collider->body_ = {};
            collider->key_ = 0;
        }
    }
    // A module constructed later has already taken this place and must keep it.
    if (current == this) current = nullptr;
}

PhysicsModule* PhysicsModule::Current() {
    return current;
}

// Returns an empty string when the settings are acceptable, otherwise the first problem found.
// Null counts as no settings at all.
std::string PhysicsModule::CheckSceneSettings(const nlohmann::json& settings) const {
    if (settings.is_null()) return {};
    if (!settings.is_object()) return "physics settings are {\"stillSeconds\": seconds}";
    for (const auto& [key, value] : settings.items()) {
        if (key != "stillSeconds") return "unknown key \"" + key + "\"";
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
            return "stillSeconds must be a number of seconds, 0 or more";
    }
    return {};
}

void PhysicsModule::ApplySceneSettings(World&, const nlohmann::json& settings) {
    // Starts from the module's own default, so a scene that leaves the key out does not inherit
    // the value of the scene before it. The conversion below expects a number, which
    // CheckSceneSettings establishes.
    float still = defaults_.stillSeconds;
    if (settings.is_object() && settings.contains("stillSeconds"))
        still = settings["stillSeconds"].get<float>();
    physics_.SetStillSeconds(still);
}

bool PhysicsModule::Participates(const Component& component) {
    return component.enabled() && !component.destroyPending() && component.gameObject().activeInHierarchy();
}

// Resolves a body's user value: 0x0000000200000005 means slot 5, generation 2. Generation 0 is
// never given to a freed slot, so 0 can stand for no collider. The result is also null when the
// entry is still in use but its collider has gone.
Collider* PhysicsModule::ColliderOf(uint64_t userValue) const {
    const uint32_t slot = uint32_t(userValue);
    const uint32_t generation = uint32_t(userValue >> 32);
    if (generation == 0 || slot >= entries_.size()) return nullptr;
    const Entry& entry = entries_[slot];
    if (!entry.used || entry.generation != generation) return nullptr;
    return entry.collider.get();
}

// Besides slot and generation the owner must match, so a collider holding a key that belongs to
// another one is treated as not attached. The pointer is into the entry table and must not be kept
// across an Attach, which may grow it.
PhysicsModule::Entry* PhysicsModule::EntryOf(const Collider& collider) {
    const uint64_t key = collider.key_;
    const uint32_t slot = uint32_t(key);
    if (key == 0 || slot >= entries_.size()) return nullptr;
    Entry& entry = entries_[slot];
    if (!entry.used || entry.generation != uint32_t(key >> 32) || entry.owner != &collider) return nullptr;
    return &entry;
}

// ---- colliders come and go ----

void PhysicsModule::Attach(Collider& collider) {
    // Attaching twice, or attaching a collider that takes no part in physics, does nothing, so
    // callers need not check first.
    if (EntryOf(collider) || !Participates(collider)) return;
    const uint32_t slot = TakeSlot(entries_, freeSlots_);
    Entry& entry = entries_[slot];
    entry.used = true;
    entry.collider = &collider;
    entry.owner = &collider;
    entry.isMesh = dynamic_cast<const MeshCollider*>(&collider) != nullptr;
    entry.isBox = dynamic_cast<const BoxCollider*>(&collider) != nullptr;
    const uint64_t key = KeyOf(slot, entry.generation);
    // The key must be in place before RefreshObject runs below, since that finds entries through
    // the collider's key.
    collider.key_ = key;
    ++colliderCount_;
    Build(entry, key, collider);
    // An earlier collider of a rigid body object takes over carrying the body.
    if (LiveRigidbody(collider.gameObject())) RefreshObject(collider.gameObject());
}

// Destroys the body, frees the entry and closes the collider's overlaps. With notify, both sides
// of each trigger overlap get their exit callback and the object's remaining colliders have their
// roles worked out again; without it, neither happens. Solid pairs are dropped without a callback.
void PhysicsModule::Detach(Collider& collider, bool notify) {
    Entry* entry = EntryOf(collider);
    if (!entry) return;
    const uint64_t key = collider.key_;
    if (entry->body.IsValid()) Check(physics_.DestroyBody(entry->body), "DestroyBody", collider);
    Free(*entry);
    collider.body_ = {};
    collider.key_ = 0;

    // Its overlaps end now; the server's own end events for them find nothing left.
    std::vector<std::pair<PairKey, PairState>> ended;
    // All pairs are erased before the first callback runs, because callbacks may attach or detach
    // colliders and so change this map. The copies in the local list are what the callbacks are
    // sent from.
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (std::get<0>(it->first) == key || std::get<1>(it->first) == key) {
            if (notify && std::get<2>(it->first)) ended.emplace_back(*it);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (!notify) return;
    for (const auto& [pair, state] : ended) {
        const uint64_t otherKey = std::get<0>(pair) == key ? std::get<1>(pair) : std::get<0>(pair);
        // Looked up anew for each pair, as an earlier exit callback may have detached the other
        // collider.
        Collider* other = ColliderOf(otherKey);
        if (!other) continue;
        if (state.triggerKey == key) {
            DispatchTrigger(false, collider, *other, pair);
        } else {
            DispatchTrigger(false, *other, collider, pair);
        }
    }
    GameObject& object = collider.gameObject();
    if (LiveRigidbody(object)) RefreshObject(object);
}

// Returns the slot for reuse. Raising the generation makes keys still held in events or user
// values miss: slot 5 goes from generation 2 to 3, and a key with 2 no longer resolves. On
// wrapping around, 0 is skipped because it marks an invalid key.
void PhysicsModule::Free(Entry& entry) {
    entry.used = false;
    entry.collider.Reset();
    entry.owner = nullptr;
    entry.body = {};
    SetRole(entry, Role::None);
    entry.rigidbody.Reset();
    entry.moving = false;
    if (++entry.generation == 0) entry.generation = 1;
    freeSlots_.push_back(uint32_t(&entry - entries_.data()));
    --colliderCount_;
}

void PhysicsModule::Rebuild(Collider& collider) {
    if (Entry* entry = EntryOf(collider)) {
        RebuildEntry(*entry, collider.key_, collider);
    } else {
        Attach(collider);
    }
}

void PhysicsModule::TriggerChanged(Collider& collider) {
    Entry* entry = EntryOf(collider);
    if (!entry) return;
    if (entry->body.IsValid())
        Check(physics_.SetTrigger(entry->body, collider.isTrigger()), "SetTrigger", collider);
    // Extra colliders of a rigid body follow it only as triggers.
    if (LiveRigidbody(collider.gameObject())) RefreshObject(collider.gameObject());
}

// Compares the role each attached collider should have with the one it has, and changes only those
// that differ. Needed after a change to one collider, because the roles on an object with a
// Rigidbody depend on which collider comes first.
void PhysicsModule::RefreshObject(GameObject& object) {
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* collider = dynamic_cast<Collider*>(components[i].get());
        if (!collider) continue;
        Entry* entry = EntryOf(*collider);
        if (!entry) continue;
        const Role role = RoleOf(*collider);
        if (role != entry->role) ChangeRole(*entry, collider->key_, *collider, role);
    }
}

// Without a live Rigidbody a collider is static. With one, take a solid box, a trigger box and a
// second solid box in that order: the first is Dynamic (or Kinematic), the second Follower, the
// third None. A mesh that carries the body is Kinematic whatever the Rigidbody says.
PhysicsModule::Role PhysicsModule::RoleOf(const Collider& collider) const {
    const GameObject& object = collider.gameObject();
    const Rigidbody* rigidbody = LiveRigidbody(object);
    if (!rigidbody) return Role::Static;
    if (Carrier(object) == &collider) {
        if (rigidbody->isKinematic() || dynamic_cast<const MeshCollider*>(&collider)) return Role::Kinematic;
        return Role::Dynamic;
    }
    return collider.isTrigger() ? Role::Follower : Role::None;
}

bool PhysicsModule::ShapeChanged(const Collider& collider, const Entry& entry,
                                 const Rigidbody* rigidbody) const {
    const ShapeKey& key = entry.shape;
    if (rigidbody) {
        // Continuous collision is set only when a body is created, so a change to it counts as a
        // change of shape and leads to a rebuild. Without a driving Rigidbody the recorded flag
        // must be false.
        if (rigidbody->continuousCollision != key.continuous) return true;
    } else if (key.continuous) {
        return true;
    }
    if (entry.isMesh) {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        return key.type != ShapeType::TriangleMesh || mesh.center != key.center ||
               mesh.vertices.size() != key.vertexCount || mesh.indices.size() != key.indexCount ||
               mesh.mesh != key.mesh;
    }
    if (entry.isBox) {  // the common case, without making a whole shape description
        const auto& box = static_cast<const BoxCollider&>(collider);
        // Must give exactly what the collider's own shape description holds, because that is what
        // the snapshot recorded; any difference would rebuild the box every frame. A size of (2,
        // -4, 1) gives half extents (1, 2, 0.5).
        return key.type != ShapeType::Box || glm::abs(box.size) * 0.5f != key.halfExtents ||
               box.center != key.center;
    }
    const ShapeDesc shape = collider.Shape();
    return shape.type != key.type || shape.halfExtents != key.halfExtents || shape.radius != key.radius ||
           shape.height != key.height || shape.center != key.center;
}

bool PhysicsModule::FieldsChanged(const Collider& collider, const Entry& entry,
                                  const Rigidbody* rigidbody) const {
    if (collider.friction != entry.friction || collider.bounciness != entry.bounciness) return true;
    // A waiting kinematic move counts as a change, otherwise PushChanges would skip the entry and
    // the move would never reach the body.
    if (rigidbody &&
        (rigidbody->drag != entry.drag || rigidbody->angularDrag != entry.angularDrag ||
         rigidbody->useGravity != entry.useGravity || rigidbody->freezePosition != entry.freezePosition ||
         rigidbody->freezeRotation != entry.freezeRotation ||
         (entry.role == Role::Kinematic && (rigidbody->movePosition_ || rigidbody->moveRotation_))))
        return true;
    return ShapeChanged(collider, entry, rigidbody);
}

// Uses the Rigidbody remembered by Build instead of searching the object's components, as
// PushChanges asks for it for every entry in use. Static, follower and bodiless entries have none.
Rigidbody* PhysicsModule::DrivingRigidbody(const Entry& entry) {
    if (entry.role != Role::Dynamic && entry.role != Role::Kinematic) return nullptr;
    Rigidbody* rigidbody = entry.rigidbody.get();
    return rigidbody && rigidbody->enabled() && !rigidbody->destroyPending() ? rigidbody : nullptr;
}

void PhysicsModule::SetRole(Entry& entry, Role role) {
    // Adds 1 on becoming a follower, subtracts 1 on ceasing to be one, and 0 otherwise. Roles must
    // change only through here: WriteBack and PlaceTransform skip work when the count is 0.
    followerCount_ += int(role == Role::Follower) - int(entry.role == Role::Follower);
    entry.role = role;
}

PhysicsModule::ShapeKey PhysicsModule::KeyOf(const Collider& collider, const Entry& entry) const {
    ShapeKey key;
    if (entry.isMesh) {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        key.type = ShapeType::TriangleMesh;
        key.mesh = mesh.mesh;
        key.vertexCount = mesh.vertices.size();
        key.indexCount = mesh.indices.size();
        key.center = mesh.center;
    } else {
        const ShapeDesc shape = collider.Shape();
        key.type = shape.type;
        key.halfExtents = shape.halfExtents;
        key.radius = shape.radius;
        key.height = shape.height;
        key.center = shape.center;
    }
    // Reads the entry's role, so the role must be set before this is called. The flag stays false
    // for other roles, matching what ShapeChanged expects of an entry without a driving Rigidbody.
    if (entry.role == Role::Dynamic || entry.role == Role::Kinematic) {
        if (const Rigidbody* rigidbody = LiveRigidbody(collider.gameObject()))
            key.continuous = rigidbody->continuousCollision;
    }
    return key;
}

// Records the collider's present state in the entry, then creates a body from it. The old body
// must already be destroyed, since its id is simply overwritten. The key goes into the body as its
// user value and is how events and moved bodies find their way back to the entry.
void PhysicsModule::Build(Entry& entry, uint64_t key, Collider& collider) {
    GameObject& object = collider.gameObject();
    const Transform& transform = collider.transform();
    Rigidbody* rigidbody = LiveRigidbody(object);
    SetRole(entry, RoleOf(collider));
    entry.rigidbody = entry.role == Role::Dynamic || entry.role == Role::Kinematic ? rigidbody : nullptr;
    entry.shape = KeyOf(collider, entry);
    entry.placementVersion = transform.placementVersion();
    entry.scale = transform.lossyScale();
    entry.position = transform.position();
    entry.rotation = transform.rotation();
    entry.layer = object.layer();
    entry.friction = collider.friction;
    entry.bounciness = collider.bounciness;
    if (rigidbody) {
        entry.drag = rigidbody->drag;
        entry.angularDrag = rigidbody->angularDrag;
        entry.useGravity = rigidbody->useGravity;
        entry.freezePosition = rigidbody->freezePosition;
        entry.freezeRotation = rigidbody->freezeRotation;
    }
    entry.moving = false;
    entry.body = {};
    collider.body_ = {};

    // The snapshot above is complete even without a body, so PushChanges sees nothing new and this
    // error is not repeated each frame.
    if (entry.role == Role::None) {
        Log::Error(
            "PhysicsModule: " + Where(collider) +
            " gets no body: only the first collider of a Rigidbody is solid, later ones must be triggers");
        return;
    }
    BodyDesc desc;
    desc.shape = collider.Shape();
    desc.position = entry.position;
    desc.rotation = entry.rotation;
    desc.scale = entry.scale;
    desc.isTrigger = collider.isTrigger();
    desc.layer = entry.layer;
    desc.friction = collider.friction;
    desc.restitution = collider.bounciness;
    desc.userValue = key;
    if (rigidbody && (entry.role == Role::Dynamic || entry.role == Role::Kinematic)) {
        desc.kinematic = entry.role == Role::Kinematic;
        // A mesh is always kinematic here, so its Rigidbody's mass is neither used nor checked.
        desc.mass = entry.isMesh ? 0.0f : ValidMass(*rigidbody, collider);
        desc.linearDrag = rigidbody->drag;
        desc.angularDrag = rigidbody->angularDrag;
        desc.useGravity = rigidbody->useGravity;
        desc.freezePosition = rigidbody->freezePosition;
        desc.freezeRotation = rigidbody->freezeRotation;
        desc.continuousCollision = rigidbody->continuousCollision;
        if (entry.isMesh && !rigidbody->isKinematic())
            Log::Error("PhysicsModule: " + Where(collider) +
                       " moves as a kinematic body: a mesh cannot be dynamic");
    } else if (entry.role == Role::Follower) {
        // Kinematic rather than static, because the layer filter drops pairs of two static bodies
        // and a follower must also notice static colliders.
        desc.kinematic = true;
    }
    entry.body = physics_.CreateBody(desc);
    if (!entry.body.IsValid()) Log::Error("PhysicsModule: no body for " + Where(collider) + " (see above)");
    collider.body_ = entry.body;
}

// Replaces the body but keeps slot, generation and key, so existing pairs still refer to this
// collider. Velocities must be read before the old body is destroyed, and are restored only if the
// collider was dynamic and still is.
void PhysicsModule::RebuildEntry(Entry& entry, uint64_t key, Collider& collider) {
    const bool keepVelocity = entry.role == Role::Dynamic && entry.body.IsValid();
    const Vector3 linear = keepVelocity ? physics_.GetLinearVelocity(entry.body) : Vector3(0.0f);
    const Vector3 angular = keepVelocity ? physics_.GetAngularVelocity(entry.body) : Vector3(0.0f);
    if (entry.body.IsValid()) Check(physics_.DestroyBody(entry.body), "DestroyBody", collider);
    Build(entry, key, collider);
    if (keepVelocity && entry.role == Role::Dynamic && entry.body.IsValid()) {
        Check(physics_.SetLinearVelocity(entry.body, linear), "SetLinearVelocity", collider);
        Check(physics_.SetAngularVelocity(entry.body, angular), "SetAngularVelocity", collider);
    }
}

void PhysicsModule::ChangeRole(Entry& entry, uint64_t key, Collider& collider, Role role) {
    auto moving = [](Role r) { return r == Role::Dynamic || r == Role::Kinematic; };
    // Switching between dynamic and kinematic keeps the body and its id; every other change of
    // role needs a new body. A move still waiting to be written to the Transform is cancelled.
    if (moving(entry.role) && moving(role) && entry.body.IsValid() && !entry.isMesh) {
        Check(physics_.SetKinematic(entry.body, role == Role::Kinematic), "SetKinematic", collider);
        SetRole(entry, role);
        entry.moving = false;
        return;
    }
    RebuildEntry(entry, key, collider);
}

// ---- the frame ----

void PhysicsModule::Simulate(World&, float scaledDeltaTime) {
    PushChanges();
    stepping_ = true;
    const int steps = physics_.Simulate(scaledDeltaTime,
                                        [this](std::span<const PhysicsEvent> events) { AfterStep(events); });
    stepping_ = false;
    if (steps > 0) FinishMoves();
}

void PhysicsModule::SyncTransforms() {
    // A call from inside a collision callback does nothing; the changes wait for a later push.
    if (!stepping_) PushChanges();
}

void PhysicsModule::PushChanges() {
    // Fields are compared every frame (game code may simply change them); poses only when the Transform
    // says it moved, and no Transform is looked at while none moved but by this module's write-back.
    const bool placements = Transform::PlacementEpoch() != placementsSeen_;
    const bool layers = GameObject::LayerEpoch() != layersSeen_;
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& entry = entries_[slot];
        if (!entry.used) continue;
        Collider* collider = entry.collider.get();
        if (!collider) {                                                       // gone without saying so
            if (entry.body.IsValid()) (void)physics_.DestroyBody(entry.body);  // the world logs a failure
            Free(entry);
            continue;
        }
        Rigidbody* rigidbody = DrivingRigidbody(entry);
        const bool moved = placements && collider->transform().placementVersion() != entry.placementVersion;
        // A changed layer epoch lets every entry through, since it does not tell whose layer
        // changed. The push methods below compare again, so unchanged entries cause no calls to
        // the world.
        if (!moved && !layers && !FieldsChanged(*collider, entry, rigidbody)) continue;  // the common case
        if (ShapeChanged(*collider, entry, rigidbody) ||
            (moved && collider->transform().lossyScale() != entry.scale)) {
            // Build takes a fresh snapshot of pose, layer, material and Rigidbody fields, so
            // nothing is left to push afterwards. Scale is part of the body's shape, which is why
            // a scaled Transform ends up here too.
            RebuildEntry(entry, KeyOf(slot, entry.generation), *collider);
            continue;
        }
        if (!entry.body.IsValid()) continue;
        if (layers) PushLayer(entry, *collider);
        PushMaterial(entry, *collider);
        if (rigidbody) {
            PushRigidbody(entry, *collider, *rigidbody);
            // An explicit move wins over a changed Transform in the same push, so the pose is not
            // pushed as well.
            if (PushMove(entry, slot, *collider, *rigidbody)) continue;
        }
        if (moved) PushPose(entry, *collider);
    }
    placementsSeen_ = Transform::PlacementEpoch();
    layersSeen_ = GameObject::LayerEpoch();
}

void PhysicsModule::PushLayer(Entry& entry, const Collider& collider) {
    if (collider.gameObject().layer() == entry.layer) return;
    // The snapshot is updated before the call, here and in the pushes below, so a call that fails
    // is logged once and not tried again every frame.
    entry.layer = collider.gameObject().layer();
    Check(physics_.SetLayer(entry.body, entry.layer), "SetLayer", collider);
}

void PhysicsModule::PushMaterial(Entry& entry, const Collider& collider) {
    if (collider.friction == entry.friction && collider.bounciness == entry.bounciness) return;
    entry.friction = collider.friction;
    entry.bounciness = collider.bounciness;
    Check(physics_.SetMaterial(entry.body, entry.friction, entry.bounciness), "SetMaterial", collider);
}

void PhysicsModule::PushRigidbody(Entry& entry, const Collider& collider, const Rigidbody& rigidbody) {
    const BodyId body = entry.body;
    if (rigidbody.drag != entry.drag || rigidbody.angularDrag != entry.angularDrag) {
        entry.drag = rigidbody.drag;
        entry.angularDrag = rigidbody.angularDrag;
        Check(physics_.SetDrag(body, entry.drag, entry.angularDrag), "SetDrag", collider);
    }
    if (rigidbody.useGravity != entry.useGravity) {
        entry.useGravity = rigidbody.useGravity;
        Check(physics_.SetUseGravity(body, entry.useGravity), "SetUseGravity", collider);
    }
    if (rigidbody.freezePosition != entry.freezePosition ||
        rigidbody.freezeRotation != entry.freezeRotation) {
        entry.freezePosition = rigidbody.freezePosition;
        entry.freezeRotation = rigidbody.freezeRotation;
        Check(physics_.SetAxisLocks(body, entry.freezePosition, entry.freezeRotation), "SetAxisLocks",
              collider);
    }
}

// Hands a requested kinematic move to the world and returns true if there was one. The Transform
// is left where it is until FinishMoves, so callbacks during the steps still see the old pose.
bool PhysicsModule::PushMove(Entry& entry, uint32_t slot, const Collider& collider, Rigidbody& rigidbody) {
    if (entry.role != Role::Kinematic || (!rigidbody.movePosition_ && !rigidbody.moveRotation_)) return false;
    const Transform& transform = collider.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    // A part that was not requested keeps its present value: a move with only a position holds the
    // current rotation. The requests are cleared below so that each is carried out once.
    entry.moveTarget = rigidbody.movePosition_.value_or(position);
    entry.moveRotation = rigidbody.moveRotation_.value_or(rotation);
    rigidbody.movePosition_.reset();
    rigidbody.moveRotation_.reset();
    entry.moving = true;
    movingSlots_.push_back(slot);
    Check(physics_.MoveKinematic(entry.body, entry.moveTarget, entry.moveRotation), "MoveKinematic",
          collider);
    // Records where the Transform is now, not the target, so that a Transform change made before
    // the move is not pushed as a pose of its own later.
    entry.position = position;
    entry.rotation = rotation;
    entry.placementVersion = transform.placementVersion();
    return true;
}

void PhysicsModule::PushPose(Entry& entry, const Collider& collider) {
    if (!TakePose(entry, collider.transform())) return;
    if (entry.role == Role::Kinematic) {
        // The Transform was moved after an earlier request, so that request is dropped; otherwise
        // FinishMoves would put the Transform back on the old target.
        entry.moving = false;
        Check(physics_.MoveKinematic(entry.body, entry.position, entry.rotation), "MoveKinematic", collider);
    } else {
        // Static and follower bodies are placed; a dynamic body is teleported and keeps its velocity.
        Check(physics_.SetPose(entry.body, entry.position, entry.rotation), "SetPose", collider);
    }
}

// Returns false when the version changed but the world pose did not, which spares the body a
// needless call. The version is recorded either way, so the same change is not examined again.
bool PhysicsModule::TakePose(Entry& entry, const Transform& transform) {
    entry.placementVersion = transform.placementVersion();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (position == entry.position && rotation == entry.rotation) return false;
    entry.position = position;
    entry.rotation = rotation;
    return true;
}

void PhysicsModule::AfterStep(std::span<const PhysicsEvent> events) {
    // Poses are written first, so callbacks see dynamic objects where this step left them.
    WriteBack();
    // Works from a copy, so the loops do not depend on the world's own list while callbacks create
    // and destroy bodies.
    stepEvents_.assign(events.begin(), events.end());
    // Beginnings first: a body made again overlaps under its new id before the old one's end arrives.
    for (const PhysicsEvent& event : stepEvents_) {
        if (event.type == PhysicsEventType::CollisionBegin || event.type == PhysicsEventType::TriggerEnter)
            Begin(event);
    }
    for (const PhysicsEvent& event : stepEvents_) {
        if (event.type == PhysicsEventType::CollisionEnd || event.type == PhysicsEventType::TriggerExit)
            End(event);
    }
}

void PhysicsModule::WriteBack() {
    // Only the bodies Bullet moved in this step, in entry order as game code would see them change.
    movedSlots_.clear();
    for (const BodyId id : physics_.MovedBodies()) {
        const uint64_t key = physics_.GetUserValue(id);
        const uint32_t slot = uint32_t(key);
        if (slot >= entries_.size()) continue;
        const Entry& entry = entries_[slot];
        // Kinematic bodies are left to FinishMoves. The generation and body id must both match, so
        // a moved body that no longer belongs to the entry is ignored.
        if (entry.used && entry.generation == uint32_t(key >> 32) && entry.role == Role::Dynamic &&
            entry.body == id)
            movedSlots_.push_back(slot);
    }
    std::sort(movedSlots_.begin(), movedSlots_.end());
    for (const uint32_t slot : movedSlots_) {
        Entry& entry = entries_[slot];
        Collider* collider = entry.collider.get();
        if (!collider) continue;
        PlaceTransform(entry, collider->transform(), physics_.GetPosition(entry.body),
                       physics_.GetRotation(entry.body));
    }
    if (followerCount_ == 0) return;
    // Followers come after the dynamic bodies, whose new Transform poses they take over. The
    // version test comes first because it avoids working out the world pose of a Transform that
    // has not moved.
    for (Entry& entry : entries_) {
        if (!entry.used || entry.role != Role::Follower || !entry.body.IsValid()) continue;
        Collider* collider = entry.collider.get();
        if (!collider) continue;
        const Transform& transform = collider->transform();
        if (transform.placementVersion() == entry.placementVersion || !TakePose(entry, transform)) continue;
        Check(physics_.SetPose(entry.body, entry.position, entry.rotation), "SetPose", *collider);
    }
}

void PhysicsModule::PlaceTransform(Entry& entry, Transform& transform, const Vector3& position,
                                   const Quaternion& rotation) {
    // A Transform already moved by the scene keeps that mark; other entries on it still see the change.
    const bool movedBefore = transform.placementVersion() != entry.placementVersion;
    // Moving a Transform that no other body mirrors (no children, no followers) is no news to the next push.
    const bool unseen =
        Transform::PlacementEpoch() == placementsSeen_ && transform.childCount() == 0 && followerCount_ == 0;
    // Both flags above have to be read before these two calls, which change the Transform's
    // version and the epoch.
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    // If the epoch was 40 and these writes raise it to 42, 42 is recorded as seen and the next
    // push need not look at any Transform on their account.
    if (unseen) placementsSeen_ = Transform::PlacementEpoch();
    // Read back instead of copied from the arguments, in case the Transform returns slightly
    // different values than it was given: TakePose compares exactly and would take the difference
    // for a move by the scene.
    entry.position = transform.position();
    entry.rotation = transform.rotation();
    if (!movedBefore) entry.placementVersion = transform.placementVersion();
}

void PhysicsModule::FinishMoves() {
    // In entry order, each once.
    std::sort(movingSlots_.begin(), movingSlots_.end());
    for (const uint32_t slot : movingSlots_) {
        Entry& entry = entries_[slot];
        // A slot is listed twice if a second move was pushed before any step ran. The first visit
        // clears the flag, so the second does nothing; a slot freed or rebuilt meanwhile has the
        // flag cleared as well.
        if (!entry.used || !entry.moving) continue;
        entry.moving = false;
        Collider* collider = entry.collider.get();
        if (!collider) continue;
        PlaceTransform(entry, collider->transform(), entry.moveTarget, entry.moveRotation);
    }
    movingSlots_.clear();
}

// ---- events ----

void PhysicsModule::Begin(const PhysicsEvent& event) {
    Collider* a = ColliderOf(event.userA);
    Collider* b = ColliderOf(event.userB);
    // Colliders of one object never report each other. No pair is recorded for them either, so End
    // finds nothing when they separate.
    if (!a || !b || &a->gameObject() == &b->gameObject()) return;
    const bool trigger = event.type == PhysicsEventType::TriggerEnter;
    // The smaller key goes first because events order their bodies by body id, which changes when
    // a body is rebuilt. The last part keeps solid and trigger overlaps of the same two colliders
    // apart.
    const PairKey key{std::min(event.userA, event.userB), std::max(event.userA, event.userB), trigger};
    auto [it, inserted] = pairs_.try_emplace(key);
    if (inserted) it->second.triggerKey = trigger ? event.userA : 0;
    // Counts the body pairs behind one collider pair. When a touching body is rebuilt, the new
    // body's beginning raises the count from 1 to 2 and the old one's end lowers it to 1 again, so
    // game code hears of neither.
    if (++it->second.bodies != 1) return;
    if (trigger) {
        DispatchTrigger(true, *a, *b, key);
    } else {
        DispatchCollision(event, *a, *b);
    }
}

void PhysicsModule::End(const PhysicsEvent& event) {
    const bool trigger = event.type == PhysicsEventType::TriggerExit;
    const PairKey key{std::min(event.userA, event.userB), std::max(event.userA, event.userB), trigger};
    auto it = pairs_.find(key);
    // The pair is missing if Detach has already closed it. A count still above 0 means that a
    // rebuilt body keeps the overlap going.
    if (it == pairs_.end() || --it->second.bodies > 0) return;
    // The trigger is taken from the pair as recorded at the start: if both colliders are triggers,
    // body ids decide which comes first in an event, and a rebuild can reverse that. The pair is
    // erased before the callbacks, so it counts as over while they run.
    const uint64_t triggerKey = it->second.triggerKey;
    pairs_.erase(it);
    if (!trigger) return;
    Collider* triggerCollider = ColliderOf(triggerKey);
    Collider* other = ColliderOf(triggerKey == event.userA ? event.userB : event.userA);
    if (triggerCollider && other) DispatchTrigger(false, *triggerCollider, *other, key);
}

void PhysicsModule::DispatchCollision(const PhysicsEvent& event, Collider& a, Collider& b) {
    // Each side sees the other object; normals point away from it, velocity is the other's relative to it.
    auto fill = [&event](Collision& out, Collider& other, float sign) {
        out.collider = &other;
        out.gameObject = &other.gameObject();
        out.rigidbody = LiveRigidbody(other.gameObject());
        // The event gives A's velocity relative to B. If A falls at (0, -3, 0) onto a still B with
        // normal (0, 1, 0), A is told (0, 3, 0) and keeps the normal, while B is told (0, -3, 0)
        // and gets normal (0, -1, 0).
        out.relativeVelocity = -sign * event.relativeVelocity;
        out.contacts.clear();
        for (int i = 0; i < event.contactCount; ++i) {
            const ContactPoint& contact = event.contacts[size_t(i)];
            out.contacts.push_back({contact.point, sign * contact.normal});
        }
    };
    fill(forA_, b, 1.0f);
    // Both sides are filled before any callback runs, while both colliders are known to exist.
    fill(forB_, a, -1.0f);
    const PairKey key{std::min(event.userA, event.userB), std::max(event.userA, event.userB), false};
    CallComponents(a.gameObject(), [this](Component& component) { component.OnCollisionEnter(forA_); });
    if (!pairs_.contains(key)) return;  // a callback took one of the colliders away
    CallComponents(b.gameObject(), [this](Component& component) { component.OnCollisionEnter(forB_); });
}

void PhysicsModule::DispatchTrigger(bool enter, Collider& trigger, Collider& other, const PairKey& key) {
    auto call = [enter](Collider& self, Collider& seen) {
        CallComponents(self.gameObject(), [&](Component& component) {
            if (enter) {
                component.OnTriggerEnter(seen);
            } else {
                component.OnTriggerExit(seen);
            }
        });
    };
    call(trigger, other);
    // An exit skips this test because its pair was erased before the dispatch and would never be
    // found.
    if (enter && !pairs_.contains(key)) return;  // a callback ended the overlap already
    call(other, trigger);
}

}  // namespace engine
