// PhysicsWorld bodies: the body table, making bodies, and each body's pose, motion and properties.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;
using namespace physicsworld;

namespace {

// Largest convex margin; thin boxes (dominoes) get less so their edges stay sharp.
constexpr float MaxBoxMargin = 0.04f;

// Bullet damping (fraction of velocity lost per second, 0..1) matching a drag coefficient applied as
// v /= 1 + drag * step on every fixed step.
float DampingFromDrag(float drag, float step) {
    // Returning early for a zero step also keeps 1 / step below from dividing by zero; negative
    // drag counts as none.
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    // Bullet scales velocity by (1 - damping)^step each step, so raising the per-step factor to 1
    // / step makes both agree. Drag 0.05 at step 0.02 keeps 1 / 1.001 per step, about 0.951 over
    // the 50 steps of a second, which gives a damping of about 0.049.
    const double keptPerStep = 1.0 / (1.0 + double(drag) * step);
    return float(std::clamp(1.0 - std::pow(keptPerStep, 1.0 / step), 0.0, 1.0));
}

// A pose a body can take: finite, with a rotation that can be normalised.
bool ValidPose(const Vector3& position, const Quaternion& rotation) {
    // The length limit is there because BodyTransform normalises the rotation, which would divide
    // by almost zero.
    return Finite(position) && Finite(rotation) && glm::length(rotation) >= 1e-6f;
}

// Turns locks into per-axis multipliers for Bullet's linear and angular factors: a lock on Y alone
// gives (1, 0, 1). The velocity setters multiply by the same factors.
btVector3 Factor(AxisLock lock) {
    return {lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f};
}

// Reasons a description cannot make a body, or empty.
std::string CheckDesc(const BodyDesc& desc) {
    // Returns the first problem found. CreateBody runs this before it takes a slot, so a refused
    // description leaves the body table as it was.
    const ShapeDesc& s = desc.shape;
    if (!ValidLayer(desc.layer)) return "layer " + std::to_string(desc.layer) + " is outside 0..31";
    // The isfinite test is needed besides the comparison, because NaN < 0 is false and would pass.
    if (!std::isfinite(desc.mass) || desc.mass < 0.0f) return "mass must be 0 or more";
    if (!Finite(desc.position) || !Finite(desc.rotation) || !Finite(desc.scale) || !Finite(s.center))
        return "pose, scale or shape centre is not finite";
    if (glm::length(desc.rotation) < 1e-6f) return "rotation is a zero quaternion";
    // Negative scale is accepted as mirroring; only an axis near zero, which would flatten the
    // shape, is refused.
    if (std::abs(desc.scale.x) < 1e-6f || std::abs(desc.scale.y) < 1e-6f || std::abs(desc.scale.z) < 1e-6f)
        return "scale has a zero axis";
    switch (s.type) {
        case ShapeType::Box:
            if (!Finite(s.halfExtents) || s.halfExtents.x <= 0 || s.halfExtents.y <= 0 ||
                s.halfExtents.z <= 0)
                return "box half extents must be above 0";
            break;
        case ShapeType::Sphere:
            if (!std::isfinite(s.radius) || s.radius <= 0) return "sphere radius must be above 0";
            break;
        case ShapeType::Capsule:
            // Height 0 is allowed because CreateBody clamps the straight part of the capsule to 0,
            // which leaves a ball.
            if (!std::isfinite(s.radius) || s.radius <= 0 || !std::isfinite(s.height) || s.height < 0)
                return "capsule radius must be above 0 and height 0 or more";
            break;
        case ShapeType::TriangleMesh:
            // A kinematic mesh may carry a mass, since Bullet is given 0 for it. SetMass and
            // SetKinematic repeat this rule, so a later change cannot make the mesh dynamic
            // either.
            if (desc.mass > 0.0f && !desc.kinematic) return "a triangle mesh cannot be dynamic";
            if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0)
                return "a triangle mesh needs vertices and three indices per triangle";
            // CreateBody uses these indices to read the vertices without a further bounds check.
            for (uint32_t i : s.indices)
                if (i >= s.vertices.size()) return "mesh index " + std::to_string(i) + " is out of range";
            for (const Vector3& v : s.vertices)
                if (!Finite(v)) return "mesh vertex is not finite";
            break;
    }
    return {};
}

}  // namespace

// --- Impl ---

PhysicsBody* PhysicsWorld::Impl::Live(BodyId id) {
    // Resolves a handle without side effects or messages. The generation must match as well as the
    // slot: after the body {3, 1} is destroyed and slot 3 is reused as {3, 2}, the old handle
    // gives nullptr.
    if (!id.IsValid() || id.index >= bodies.size()) return nullptr;
    PhysicsBody& body = bodies[id.index];
    return body.alive && body.generation == id.generation ? &body : nullptr;
}

// Lookup for calls that change a body. Its side effects come before the caller checks its other
// arguments, so a SetMass refused for a negative mass has still thawed the body and restarted its
// stillness clock.
PhysicsBody* PhysicsWorld::Impl::Find(BodyId id, std::string_view what) {
    quiet = false;  // every change goes through here
    PhysicsBody* body = Live(id);
    if (!body) {
        Fail(what, "no body " + IdText(id));
        return nullptr;
    }
    if (body->frozen) Thaw(*body);  // what is done to it acts on the real body
    body->stillTime = 0.0f;         // and counts as moving it
    body->restlessAt = stepCount;
    MarkChanged(id.index);
    return body;
}

// Lookup for getters, which select it through std::as_const. It reports a dead handle but leaves
// the frozen state, the timers and the quiet flag alone, so reading a body does not disturb its
// rest. The const_cast only reaches Live, which changes nothing.
const PhysicsBody* PhysicsWorld::Impl::Find(BodyId id, std::string_view what) const {
    const PhysicsBody* body = const_cast<Impl*>(this)->Live(id);
    if (!body) Fail(what, "no body " + IdText(id));
    return body;
}

// Brings Bullet's mass, flags, activation and gravity in line with the mass, kinematic and trigger
// fields, so callers set those fields first. The three flags managed here are cleared and rebuilt;
// other collision flags are kept.
void PhysicsWorld::Impl::ApplyMotionType(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.IsDynamic()) {
        GiveMass(body);
    } else {
        // Bullet treats zero mass as immovable. The mass field keeps its value, so a kinematic
        // body gets its mass back when released.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
    }
    if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.IsStatic()) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Has to follow the mass calls: setMassProps switches the static flag by itself and would
    // leave a kinematic body marked static.
    rb.setCollisionFlags(flags);
    // Refreshes the world-space inverse inertia from the new mass; AddTorque reads it.
    rb.updateInertiaTensor();
    world->IslandsChanged();
    if (body.kinematic) {
        // The state is forced here and below because the plain setter ignores a change away from
        // DISABLE_DEACTIVATION, so a released kinematic body could not go to sleep again.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.IsDynamic()) {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        Stop(rb);
        rb.forceActivationState(ISLAND_SLEEPING);  // a static body never counts as awake
    }
    // Comes after the mass change because Bullet stores gravity as a force: at -10 a 2 kg body
    // holds -20, and a changed mass needs a new product.
    ApplyGravity(body);
}

// Derives the inertia from the collision shape, so body.shape must exist. Bullet needs both values
// together to turn forces into linear and angular motion.
void PhysicsWorld::Impl::GiveMass(PhysicsBody& body) {
    btVector3 inertia(0, 0, 0);
    body.shape->calculateLocalInertia(body.mass, inertia);
    body.rigid->setMassProps(body.mass, inertia);
}

void PhysicsWorld::Impl::Stop(btRigidBody& rb) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
}

// The result depends on settings.fixedStep as well as on the drag, so the conversion has to be
// repeated when either changes. The body keeps the drag values themselves.
void PhysicsWorld::Impl::ApplyDamping(PhysicsBody& body) {
    body.rigid->setDamping(DampingFromDrag(body.linearDrag, settings.fixedStep),
                           DampingFromDrag(body.angularDrag, settings.fixedStep));
}

void PhysicsWorld::Impl::ApplyGravity(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    // The flag matters as well as the value: without it, addRigidBody gives a dynamic body the
    // world's gravity again, undoing the zero set here each time RefilterPairs adds the body back.
    if (body.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& body) {
    // The layer bit is the body's filter group, and the mask -1 accepts every group, so this mask
    // rules out no layer pair.
    world->addRigidBody(body.rigid.get(), int(LayerBit(body.layer)), -1);
    world->IslandsChanged();
}

// Wakes dynamic bodies that touch this one, so that something asleep on a support notices when the
// support moves, changes or goes. It reads the touching list and must run before those pairs are
// removed.
void PhysicsWorld::Impl::WakePartners(BodyId id) {
    const PhysicsBody* body = Live(id);
    if (!body) return;
    for (const uint32_t index : body->touching) {
        // A pair stores both ends in either order, so the partner is whichever one is not this
        // body.
        const PhysicsPair& pair = pairTable[index].pair;
        if (PhysicsBody* other = Live(pair.a == id ? pair.b : pair.a))
            if (other->IsDynamic()) Wake(*other);
    }
}

void PhysicsWorld::Impl::Wake(PhysicsBody& body) {
    if (body.frozen) Thaw(body);
    body.rigid->activate(true);
}

// Bullet filters a pair when it is formed and files a body by its static flag when it is added.
// Taking the body out and adding it back makes both decisions again, so callers update layer,
// flags and mass first.
void PhysicsWorld::Impl::RefilterPairs(PhysicsBody& body, BodyId id) {
    MarkChanged(id.index);
    world->removeRigidBody(body.rigid.get());
    AddToWorld(body);
    if (body.IsDynamic()) body.rigid->activate(true);
    WakePartners(id);
}

// Bullet's origin is the centre of the shape, while callers give the object's pivot, so the
// rotated offset is added. Pivot (0, 1, 0) with centre (1, 0, 0) turned 90 degrees about Y gives
// the origin (0, 1, -1). GetPosition reverses this.
btTransform PhysicsWorld::Impl::BodyTransform(const PhysicsBody& body, const Vector3& position,
                                              const Quaternion& rotation) const {
    const Quaternion q = glm::normalize(rotation);
    return btTransform(ToBt(q), ToBt(position + q * body.center));
}

// --- Bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    if (std::string why = CheckDesc(desc); !why.empty()) {
        Fail("CreateBody", why);
        return {};
    }
    Impl& w = *impl_;
    // Creation does not pass through Find, so it clears the flag itself.
    w.quiet = false;
    uint32_t slot;
    // A reused slot already carries the generation that DestroyBody advanced, which sets the new
    // handle apart from earlier ones.
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    PhysicsBody& body = w.bodies[slot];
    const ShapeDesc& s = desc.shape;
    // Sizes need positive scale, while the offset and the mesh vertices keep the sign. With scale
    // (-2, 1, 1), a half extent of 0.5 becomes 1 on X and a centre at X 1 moves to -2.
    const Vector3 scale = glm::abs(desc.scale);

    body.shapeType = s.type;
    body.center = s.center * desc.scale;
    switch (s.type) {
        case ShapeType::Box: {
            const Vector3 half = s.halfExtents * scale;
            // The largest sphere that fits inside the shape; the swept collision settings below
            // are derived from it.
            body.innerRadius = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // A box with half extents (0.5, 0.05, 0.25) gets margin 0.01, a fifth of its thinnest
            // half; a unit box would get 0.1 and is capped at 0.04.
            box->setMargin(std::min(MaxBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            body.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere:
            body.innerRadius = s.radius * std::max({scale.x, scale.y, scale.z});
            body.shape = std::make_unique<btSphereShape>(body.innerRadius);
            break;
        case ShapeType::Capsule: {
            const float radius = s.radius * std::max(scale.x, scale.z);
            body.innerRadius = radius;
            // Bullet wants the length between the cap centres, not the full height: radius 0.5 and
            // height 2 give 1. Scaled by 3 on X the radius is 1.5, the length would be -1, and the
            // clamp leaves a ball.
            body.shape =
                std::make_unique<btCapsuleShape>(radius, std::max(0.0f, s.height * scale.y - 2.0f * radius));
            break;
        }
        case ShapeType::TriangleMesh: {
            // The shape keeps a pointer to this triangle data instead of a copy, so the body owns
            // it for as long as the shape lives.
            body.mesh = std::make_unique<btTriangleMesh>(true, false);
            for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
                body.mesh->addTriangle(ToBt(s.vertices[s.indices[i]] * desc.scale),
                                       ToBt(s.vertices[s.indices[i + 1]] * desc.scale),
                                       ToBt(s.vertices[s.indices[i + 2]] * desc.scale));
            body.shape = std::make_unique<btBvhTriangleMeshShape>(body.mesh.get(), true);
            break;
        }
    }

    // A reused slot still holds the previous body's plain values, so a field left out here would
    // carry over to the new body.
    body.mass = desc.mass;
    body.kinematic = desc.kinematic;
    body.trigger = desc.isTrigger;
    body.layer = desc.layer;
    body.userValue = desc.userValue;
    body.linearDrag = std::max(0.0f, desc.linearDrag);
    body.angularDrag = std::max(0.0f, desc.angularDrag);
    body.useGravity = desc.useGravity;
    body.moving = false;
    body.moveStepsLeft = 0;
    body.preLinear = body.preAngular = btVector3(0, 0, 0);
    body.stillTime = 0.0f;
    body.stirredAt = ~uint64_t{0};
    body.restlessAt = w.stepCount;

    body.motion = std::make_unique<BodyMotion>();
    body.motion->moved = &w.moved;
    body.motion->id = w.IdOf(slot);
    // BodyTransform reads body.center, so this has to come after the centre is set above.
    body.motion->start = w.BodyTransform(body, desc.position, desc.rotation);
    // Mass 0 is a placeholder; ApplyMotionType supplies the real mass and inertia below.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, body.motion.get(), body.shape.get());
    info.m_startWorldTransform = body.motion->start;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearSleepingThreshold = w.settings.sleepLinearThreshold;
    info.m_angularSleepingThreshold = w.settings.sleepAngularThreshold;
    body.rigid = std::make_unique<btRigidBody>(info);
    // The two objects refer to each other: the rigid body's constructor needs the motion state, so
    // this pointer can only be filled in now.
    body.motion->body = body.rigid.get();
    btRigidBody& rb = *body.rigid;
    // These indices lead from a Bullet object back to its slot and layer. SetLayer keeps the
    // second one current.
    rb.setUserIndex(int(slot));
    rb.setUserIndex2(desc.layer);
    rb.setLinearFactor(Factor(desc.freezePosition));
    rb.setAngularFactor(Factor(desc.freezeRotation));
    if (desc.continuousCollision && body.innerRadius > 0.0f) {
        // Sweeping starts once a step moves the body farther than half its inner radius, and the
        // swept sphere is kept a little smaller than the shape. A ball of radius 0.5 is swept
        // above 0.25 per step, with a sphere of radius 0.45.
        rb.setCcdMotionThreshold(body.innerRadius * 0.5f);
        rb.setCcdSweptSphereRadius(body.innerRadius * 0.9f);
    }
    btVector3 sphereCentre;
    btScalar sphereRadius;
    body.shape->getBoundingSphere(sphereCentre, sphereRadius);
    body.radius = sphereRadius;
    // The flags must be settled before AddToWorld, because Bullet looks at them while adding the
    // body.
    w.ApplyMotionType(body);
    w.ApplyDamping(body);
    body.alive = true;
    w.AddToWorld(body);
    ++w.bodyCount;
    w.kinematicCount += int(body.kinematic);
    return w.IdOf(slot);
}

bool PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "DestroyBody");
    if (!body) return false;
    // Done while the touching list is still filled; the loop below empties it.
    w.WakePartners(id);
    // Its pairs end with the next step; the partners no longer list them.
    while (!body->touching.empty()) {
        const uint32_t index = body->touching.back();
        // The pair is copied before RemovePair gives up its table entry. RemovePair also takes the
        // index off this body's list, which is what ends the loop.
        w.dropped.push_back(w.pairTable[index].pair);
        w.RemovePair(index);
    }
    // The world holds a plain pointer to the rigid body, so it has to let go before the body is
    // freed.
    w.world->removeRigidBody(body->rigid.get());
    w.world->IslandsChanged();
    w.kinematicCount -= int(body->kinematic);
    // Users are freed before what they point to: the rigid body refers to the motion state and the
    // shape, and the shape to the mesh.
    body->rigid.reset();
    body->motion.reset();
    body->shape.reset();
    body->mesh.reset();
    body->alive = false;
    body->moving = false;
    // Makes every handle to the destroyed body stale. On wrap-around 0 is skipped because it means
    // "no body", so 0xFFFFFFFF is followed by 1.
    if (++body->generation == 0) body->generation = 1;
    w.freeSlots.push_back(id.index);
    --w.bodyCount;
    return true;
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Live(id) != nullptr;
}

int PhysicsWorld::BodyCount() const {
    return impl_->bodyCount;
}

// Undoes the centre offset of BodyTransform. A dead handle gives the zero vector, which is also a
// real position, so use IsValid to tell them apart.
Vector3 PhysicsWorld::GetPosition(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetPosition");
    if (!body) return Vector3(0.0f);
    const btTransform& t = body->rigid->getWorldTransform();
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * body->center;
}

Quaternion PhysicsWorld::GetRotation(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetRotation");
    if (!body) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return FromBt(body->rigid->getWorldTransform().getRotation());
}

// Teleports the body: the pose changes at once and the velocity is kept. For a kinematic body that
// should push others on its way, use MoveKinematic.
bool PhysicsWorld::SetPose(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetPose");
    if (!body) return false;
    if (!ValidPose(position, rotation)) {
        Fail("SetPose", "pose of body " + IdText(id) + " is not finite");
        return false;
    }
    btRigidBody& rb = *body->rigid;
    const btTransform t = w.BodyTransform(*body, position, rotation);
    rb.setWorldTransform(t);
    // Bullet derives the pose it hands to the motion state from this second transform, so leaving
    // it would report the old place.
    rb.setInterpolationWorldTransform(t);
    // Cancels a MoveKinematic target still waiting, which would otherwise pull the body away
    // again.
    body->moving = false;
    // Refreshes the bounds now, so that queries made before the next step find the body in its new
    // place.
    w.world->updateSingleAabb(&rb);
    if (body->IsDynamic()) rb.activate(true);
    // The touching list still names the neighbours at the old place, which may have lost their
    // support.
    w.WakePartners(id);
    return true;
}

bool PhysicsWorld::SetPosition(BodyId id, const Vector3& position) {
    // Looked up here first so that a dead handle is reported under this call's name, and so that
    // GetRotation's fallback is not used as a real rotation.
    if (!impl_->Find(id, "SetPosition")) return false;
    return SetPose(id, position, GetRotation(id));
}

bool PhysicsWorld::SetRotation(BodyId id, const Quaternion& rotation) {
    if (!impl_->Find(id, "SetRotation")) return false;
    return SetPose(id, GetPosition(id), rotation);
}

// Only records a target for the simulation to carry out; the pose is unchanged on return. A second
// call before that replaces the target.
bool PhysicsWorld::MoveKinematic(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "MoveKinematic");
    if (!body) return false;
    if (!body->kinematic) {
        Fail("MoveKinematic", "body " + IdText(id) + " is not kinematic");
        return false;
    }
    if (!ValidPose(position, rotation)) {
        Fail("MoveKinematic", "pose of body " + IdText(id) + " is not finite");
        return false;
    }
    body->moveTarget = w.BodyTransform(*body, position, rotation);
    body->moveStepsLeft = w.simulating ? w.stepsLeftInCall - 1 : 0;  // from a callback: the rest of this call
    // Keeps a slot from being listed twice. It can still be listed although body->moving is false,
    // because SetPose clears the flag and leaves the list alone.
    if (std::find(w.movingSlots.begin(), w.movingSlots.end(), id.index) == w.movingSlots.end())
        w.movingSlots.push_back(id.index);
    body->moving = true;
    return true;
}

Vector3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetLinearVelocity");
    return body ? FromBt(body->rigid->getLinearVelocity()) : Vector3(0.0f);
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetAngularVelocity");
    return body ? FromBt(body->rigid->getAngularVelocity()) : Vector3(0.0f);
}

namespace {

// Find plus a check that forces can act on the body. Static and kinematic bodies are refused with
// a message under the caller's name.
PhysicsBody* FindDynamic(PhysicsWorld::Impl& w, BodyId id, std::string_view what) {
    PhysicsBody* body = w.Find(id, what);
    if (body && !body->IsDynamic()) {
        Fail(what, "body " + IdText(id) + " is not dynamic");
        return nullptr;
    }
    return body;
}

}  // namespace

bool PhysicsWorld::SetLinearVelocity(BodyId id, const Vector3& velocity) {
    PhysicsBody* body = FindDynamic(*impl_, id, "SetLinearVelocity");
    if (!body || !Finite(velocity)) return false;
    // Bullet's setter does not apply the axis locks, so they are applied here: (1, 2, 3) with Y
    // locked becomes (1, 0, 3). A non-finite velocity is refused above without a message.
    body->rigid->setLinearVelocity(ToBt(velocity) * body->rigid->getLinearFactor());
    body->rigid->activate(true);
    return true;
}

bool PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& velocity) {
    PhysicsBody* body = FindDynamic(*impl_, id, "SetAngularVelocity");
    if (!body || !Finite(velocity)) return false;
    body->rigid->setAngularVelocity(ToBt(velocity) * body->rigid->getAngularFactor());
    body->rigid->activate(true);
    return true;
}

// Forces collect in Bullet until a step uses them up, while impulses change the velocity
// immediately. The body is woken afterwards because a sleeping one would not be moved.
bool PhysicsWorld::AddForce(BodyId id, const Vector3& force, ForceMode mode) {
    PhysicsBody* body = FindDynamic(*impl_, id, "AddForce");
    if (!body || !Finite(force)) return false;
    btRigidBody& rb = *body->rigid;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division by it: 3 m/s² on a 2 kg body is a
            // force of 6, which yields 3 again. VelocityChange does the same with an impulse.
            rb.applyCentralForce(f * body->mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(f * body->mass);
            break;
    }
    rb.activate(true);
    return true;
}

bool PhysicsWorld::AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& worldPoint,
                                      ForceMode mode) {
    PhysicsBody* body = FindDynamic(*impl_, id, "AddForceAtPosition");
    if (!body || !Finite(force) || !Finite(worldPoint)) return false;
    btRigidBody& rb = *body->rigid;
    const btVector3 f = ToBt(force);
    // Bullet takes the offset from the centre of mass rather than a world point; its length and
    // direction decide how much the push also turns the body.
    const btVector3 arm = ToBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(f * body->mass, arm);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(f * body->mass, arm);
            break;
    }
    rb.activate(true);
    return true;
}

bool PhysicsWorld::AddTorque(BodyId id, const Vector3& torque, ForceMode mode) {
    PhysicsBody* body = FindDynamic(*impl_, id, "AddTorque");
    if (!body || !Finite(torque)) return false;
    btRigidBody& rb = *body->rigid;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Torque that gives this angular acceleration (or change) whatever the inertia.
        const btMatrix3x3& invInertia = rb.getInvInertiaTensorWorld();
        // Bullet multiplies a torque by the inverse inertia, so multiplying by the inertia first
        // cancels that. With inertia 2 about an axis, a wanted 3 rad/s² becomes torque 6. A
        // determinant too near zero cannot be inverted, and the vector is then used as a plain
        // torque.
        if (std::abs(invInertia.determinant()) > 1e-12f) t = invInertia.inverse() * t;
    }
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            rb.applyTorque(t);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            rb.applyTorqueImpulse(t);
            break;
    }
    rb.activate(true);
    return true;
}

// Gives the stored mass, which for a kinematic body can be above 0 although Bullet works with 0.
float PhysicsWorld::GetMass(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetMass");
    return body ? body->mass : 0.0f;
}

bool PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetMass");
    if (!body) return false;
    if (!std::isfinite(mass) || mass < 0.0f) {
        Fail("SetMass", "mass must be 0 or more");
        return false;
    }
    if (mass > 0.0f && !body->kinematic && body->shapeType == ShapeType::TriangleMesh) {
        Fail("SetMass", "a triangle mesh cannot be dynamic (body " + IdText(id) + ")");
        return false;
    }
    // Read before the mass is overwritten. Going from 1 to 2 kg leaves the body in its place in
    // the world, while 1 to 0 makes it static and needs the pairs formed again.
    const bool wasStatic = body->IsStatic();
    body->mass = mass;
    w.ApplyMotionType(*body);
    if (wasStatic != body->IsStatic()) w.RefilterPairs(*body, id);
    return true;
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "IsKinematic");
    return body && body->kinematic;
}

bool PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetKinematic");
    if (!body) return false;
    // Leaves before the pairs are rebuilt, so repeating the current value does not break existing
    // contacts.
    if (body->kinematic == kinematic) return true;
    if (!kinematic && body->mass > 0.0f && body->shapeType == ShapeType::TriangleMesh) {
        Fail("SetKinematic", "a triangle mesh cannot be dynamic (body " + IdText(id) + ")");
        return false;
    }
    // Keep the velocity the kinematic motion gave it (a steered ball goes on rolling when released).
    const btVector3 linear = body->rigid->getLinearVelocity();
    const btVector3 angular = body->rigid->getAngularVelocity();
    body->kinematic = kinematic;
    w.kinematicCount += kinematic ? 1 : -1;
    body->moving = false;
    w.ApplyMotionType(*body);
    if (body->IsDynamic()) {
        // Restored through the lock factors, so motion along or around a locked axis does not
        // survive the release.
        body->rigid->setLinearVelocity(linear * body->rigid->getLinearFactor());
        body->rigid->setAngularVelocity(angular * body->rigid->getAngularFactor());
    }
    w.RefilterPairs(*body, id);
    return true;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "IsTrigger");
    return body && body->trigger;
}

bool PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetTrigger");
    if (!body) return false;
    if (body->trigger == isTrigger) return true;
    body->trigger = isTrigger;
    btRigidBody& rb = *body->rigid;
    // Only the physical response is switched; Bullet goes on detecting overlaps. ApplyMotionType
    // rebuilds this bit from body->trigger, so the field and the flag must change together.
    if (isTrigger)
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    w.RefilterPairs(*body, id);
    return true;
}

int PhysicsWorld::GetLayer(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetLayer");
    return body ? body->layer : 0;
}

bool PhysicsWorld::SetLayer(BodyId id, int layer) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetLayer");
    if (!body) return false;
    if (!ValidLayer(layer)) {
        Fail("SetLayer", "layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    if (body->layer == layer) return true;
    body->layer = layer;
    body->rigid->setUserIndex2(layer);
    // Bullet received the old layer as the filter group when the body was added, so a new layer
    // takes effect only by adding it again.
    w.RefilterPairs(*body, id);
    return true;
}

uint64_t PhysicsWorld::GetUserValue(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "GetUserValue");
    return body ? body->userValue : 0;
}

bool PhysicsWorld::SetUserValue(BodyId id, uint64_t value) {
    PhysicsBody* body = impl_->Find(id, "SetUserValue");
    if (!body) return false;
    body->userValue = value;
    return true;
}

bool PhysicsWorld::SetDrag(BodyId id, float linearDrag, float angularDrag) {
    PhysicsBody* body = impl_->Find(id, "SetDrag");
    if (!body) return false;
    // With 0 as the first argument, std::max turns NaN into 0 as well as negative drag.
    body->linearDrag = std::max(0.0f, linearDrag);
    body->angularDrag = std::max(0.0f, angularDrag);
    impl_->ApplyDamping(*body);
    return true;
}

bool PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    PhysicsBody* body = impl_->Find(id, "SetUseGravity");
    if (!body) return false;
    body->useGravity = useGravity;
    impl_->ApplyGravity(*body);
    // A sleeping body would otherwise hang in place after its gravity is switched on.
    if (body->IsDynamic()) body->rigid->activate(true);
    return true;
}

bool PhysicsWorld::SetMaterial(BodyId id, float friction, float restitution) {
    PhysicsBody* body = impl_->Find(id, "SetMaterial");
    if (!body) return false;
    body->rigid->setFriction(friction);
    body->rigid->setRestitution(restitution);
    return true;
}

bool PhysicsWorld::SetAxisLocks(BodyId id, AxisLock freezePosition, AxisLock freezeRotation) {
    PhysicsBody* body = impl_->Find(id, "SetAxisLocks");
    if (!body) return false;
    btRigidBody& rb = *body->rigid;
    rb.setLinearFactor(Factor(freezePosition));
    rb.setAngularFactor(Factor(freezeRotation));
    // The factors limit only later forces and impulses, so speed already present on a newly locked
    // axis has to be removed here.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    return true;
}

// Static and kinematic bodies also give true, although there is nothing to activate; false means
// the handle is dead.
bool PhysicsWorld::WakeUp(BodyId id) {
    PhysicsBody* body = impl_->Find(id, "WakeUp");
    if (!body) return false;
    if (body->IsDynamic()) body->rigid->activate(true);
    return true;
}

bool PhysicsWorld::Sleep(BodyId id) {  // a resting body is thawed by the lookup and sent to sleep
    PhysicsBody* body = FindDynamic(*impl_, id, "Sleep");
    if (!body) return false;
    btRigidBody& rb = *body->rigid;
    // Velocity left in place would come back as sudden motion when the body is next woken.
    Impl::Stop(rb);
    rb.forceActivationState(ISLAND_SLEEPING);
    return true;
}

// Static bodies are put in the same Bullet state by ApplyMotionType, so the dynamic test keeps
// them from being reported as asleep. The const lookup means that asking does not wake the body.
bool PhysicsWorld::IsSleeping(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "IsSleeping");
    return body && body->IsDynamic() && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
