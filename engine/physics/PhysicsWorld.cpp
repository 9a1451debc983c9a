// PhysicsWorld: Bullet world set-up, the body table, body properties and the fixed-step loop.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// Largest convex margin; thin boxes (dominoes) get less so their edges stay sharp.
constexpr float MaxBoxMargin = 0.04f;

// Resting in the wake: a body lies still while slower than this share of the sleep thresholds, and only
// while no point of it drifts further than RestDrift (metres) over stillSeconds, so a leaning body that
// slowly settles still counts as moving.
constexpr float RestSpeedShare = 0.25f;
constexpr float RestDrift = 0.002f;

// Materials combine by averaging the two bodies' values, as level designers expect, not by Bullet's
// product (which makes two 0.4 surfaces as slippery as ice). Bullet keeps these hooks process-wide; only
// this module uses Bullet, and the functions hold no state.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

void PreTick(btDynamicsWorld* world, btScalar) {
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->SnapshotVelocities();
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return Finite(Vector3(q.x, q.y, q.z)) && std::isfinite(q.w);
}

std::string IdText(BodyId id) {
    return std::to_string(id.index) + ":" + std::to_string(id.generation);
}

void Fail(std::string_view what, std::string_view why) {
    Log::Error("PhysicsWorld::" + std::string(what) + ": " + std::string(why));
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsLayerCount;
}

// Bullet damping (fraction of velocity lost per second, 0..1) matching a drag coefficient applied as
// v /= 1 + drag * step on every fixed step.
float DampingFromDrag(float drag, float step) {
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    const double keptPerStep = 1.0 / (1.0 + double(drag) * step);
    return float(std::clamp(1.0 - std::pow(keptPerStep, 1.0 / step), 0.0, 1.0));
}

btVector3 Factor(AxisLock lock) {
    return {lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f};
}

// Reasons a description cannot make a body, or empty.
std::string CheckDesc(const BodyDesc& desc) {
    const ShapeDesc& s = desc.shape;
    if (!ValidLayer(desc.layer)) return "layer " + std::to_string(desc.layer) + " is outside 0..31";
    if (!std::isfinite(desc.mass) || desc.mass < 0.0f) return "mass must be 0 or more";
    if (!Finite(desc.position) || !Finite(desc.rotation) || !Finite(desc.scale) || !Finite(s.center))
        return "pose, scale or shape centre is not finite";
    if (glm::length(desc.rotation) < 1e-6f) return "rotation is a zero quaternion";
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
            if (!std::isfinite(s.radius) || s.radius <= 0 || !std::isfinite(s.height) || s.height < 0)
                return "capsule radius must be above 0 and height 0 or more";
            break;
        case ShapeType::TriangleMesh:
            if (desc.mass > 0.0f && !desc.kinematic) return "a triangle mesh cannot be dynamic";
            if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0)
                return "a triangle mesh needs vertices and three indices per triangle";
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

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
    layerRows.fill(AllLayersMask);
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    filter.rows = &layerRows;
    // Bullet's default pools hold 4096 contact manifolds and collision algorithms, over 4 MiB, where a level
    // has a few hundred touching pairs at most; past the pools Bullet allocates more as it needs them.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<PhysicsDispatcher>(configuration.get(), bodies);
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    pairWatch.world = this;
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(&pairWatch);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<PhysicsDynamicsWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(),
                                                   configuration.get());
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    // Push overlapping bodies apart without giving them velocity, so nothing bounces that should not.
    world->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    world->setInternalTickCallback(&PreTick, this, true);
    bodies.reserve(64);
    touches.reserve(64);
    events.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    for (PhysicsBody& body : bodies)
        if (body.alive) world->removeRigidBody(body.rigid.get());
    bodies.clear();
}

PhysicsBody* PhysicsWorld::Impl::Live(BodyId id) {
    if (!id.IsValid() || id.index >= bodies.size()) return nullptr;
    PhysicsBody& body = bodies[id.index];
    return body.alive && body.generation == id.generation ? &body : nullptr;
}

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

const PhysicsBody* PhysicsWorld::Impl::Find(BodyId id, std::string_view what) const {
    const PhysicsBody* body = const_cast<Impl*>(this)->Live(id);
    if (!body) Fail(what, "no body " + IdText(id));
    return body;
}

void PhysicsWorld::Impl::ApplyMotionType(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.IsDynamic()) {
        btVector3 inertia(0, 0, 0);
        body.shape->calculateLocalInertia(body.mass, inertia);
        rb.setMassProps(body.mass, inertia);
    } else {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
    }
    if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.IsStatic()) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    world->IslandsChanged();
    if (body.kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.IsDynamic()) {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(ISLAND_SLEEPING);  // a static body never counts as awake
    }
    ApplyGravity(body);
}

void PhysicsWorld::Impl::ApplyDamping(PhysicsBody& body) {
    body.rigid->setDamping(DampingFromDrag(body.linearDrag, settings.fixedStep),
                           DampingFromDrag(body.angularDrag, settings.fixedStep));
}

void PhysicsWorld::Impl::ApplyGravity(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    if (body.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& body) {
    world->addRigidBody(body.rigid.get(), int(LayerBit(body.layer)), -1);
    world->IslandsChanged();
}

void PhysicsWorld::Impl::WakePartners(BodyId id) {
    const PhysicsBody* body = Live(id);
    if (!body) return;
    for (const uint32_t index : body->touching) {
        const PhysicsPair& pair = pairTable[index].pair;
        if (PhysicsBody* other = Live(pair.a == id ? pair.b : pair.a))
            if (other->IsDynamic()) Wake(*other);
    }
}

void PhysicsWorld::Impl::Wake(PhysicsBody& body) {
    if (body.frozen) Thaw(body);
    body.rigid->activate(true);
}

bool PhysicsWorld::Impl::Stirring(const PhysicsBody& body) const {
    if (body.kinematic) return true;
    return body.IsDynamic() && !body.frozen && body.rigid->isActive() &&
           body.stillTime < settings.stillSeconds;
}

void PhysicsWorld::Impl::UpdateStillClocks() {
    const float still = settings.stillSeconds;
    if (!(still > 0.0f)) return;
    // Each awake body's clock: how long it has been slower than a share of the sleep thresholds.
    const float linear = RestSpeedShare * settings.sleepLinearThreshold;
    const float angular = RestSpeedShare * settings.sleepAngularThreshold;
    for (const BodyId id : moved) {
        PhysicsBody& body = bodies[id.index];
        const btRigidBody& rb = *body.rigid;
        const btTransform& pose = rb.getWorldTransform();
        if (rb.getLinearVelocity().length2() >= linear * linear ||
            rb.getAngularVelocity().length2() >= angular * angular) {
            body.stillTime = 0.0f;
            continue;
        }
        if (body.stillTime == 0.0f) body.stillFrom = pose;
        body.stillTime += settings.fixedStep;
        if (body.stillTime < still) continue;
        // Slow but steady creep (a leaning body settling) is not rest: how far has any point of it gone
        // since the clock started?
        const btScalar turned = pose.getRotation().angleShortestPath(body.stillFrom.getRotation());
        const btScalar drift =
            (pose.getOrigin() - body.stillFrom.getOrigin()).length() + turned * body.radius;
        if (drift > RestDrift) body.stillTime = 0.0f;
    }
}

void PhysicsWorld::Impl::RestStillBodies() {
    const float still = settings.stillSeconds;
    if (!(still > 0.0f) || moved.empty()) return;
    // An island moves while one of its bodies stirs: the bodies moved this step are the awake ones, and an
    // awake island has only awake bodies.
    bool candidates = false;
    for (const BodyId id : moved) {
        const PhysicsBody& body = bodies[id.index];
        const int tag = body.rigid->getIslandTag();
        if (tag < 0) continue;
        if (size_t(tag) >= islandMoves.size()) islandMoves.resize(size_t(tag) + 1, 0);
        if (Stirring(body))
            islandMoves[size_t(tag)] = 1;
        else
            candidates = true;
    }
    auto clearIslands = [this] {
        for (const BodyId id : moved) {
            const int tag = bodies[id.index].rigid->getIslandTag();
            if (tag >= 0 && size_t(tag) < islandMoves.size()) islandMoves[size_t(tag)] = 0;
        }
    };
    if (!candidates) return clearIslands();
    // A still body touching one that stirs stays (CollectPairs marked it): it may be leaning on it, or
    // carrying it.
    for (const BodyId id : moved) {
        PhysicsBody& body = bodies[id.index];
        const int tag = body.rigid->getIslandTag();
        if (tag >= 0 && islandMoves[size_t(tag)] && body.stillTime >= still && body.stirredAt != stepCount &&
            body.IsDynamic() && !body.frozen)
            Freeze(body);
    }
    clearIslands();
}

void PhysicsDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (!body->isStaticObject())
        impl_.bodies[uint32_t(body->getUserIndex())].movableAt = m_nonStaticRigidBodies.size() - 1;
}

void PhysicsDynamicsWorld::removeRigidBody(btRigidBody* body) {
    HoldStill(*body);
    btCollisionWorld::removeCollisionObject(body);
}

void PhysicsDynamicsWorld::HoldStill(btRigidBody& body) {
    int& at = impl_.bodies[uint32_t(body.getUserIndex())].movableAt;
    if (at < 0) return;
    btRigidBody* last = m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1];
    m_nonStaticRigidBodies[at] = last;
    impl_.bodies[uint32_t(last->getUserIndex())].movableAt = at;
    m_nonStaticRigidBodies.pop_back();
    at = -1;
}

void PhysicsDynamicsWorld::LetGo(btRigidBody& body) {
    int& at = impl_.bodies[uint32_t(body.getUserIndex())].movableAt;
    if (at >= 0) return;
    at = m_nonStaticRigidBodies.size();
    m_nonStaticRigidBodies.push_back(&body);
}

void PhysicsDynamicsWorld::RefreshIslandView() {
    // Bullet numbers islands over the bodies that are neither static nor kinematic, in array order, so the
    // view's islands are Bullet's own. A body left out keeps no island, as Bullet leaves a static one.
    btAlignedObjectArray<btCollisionObject*>& view = islandView_.objects();
    view.resize(0);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!object->isStaticObject()) {
            view.push_back(object);
        } else {
            object->setIslandTag(-1);
            object->setCompanionId(-2);
        }
    }
    islandsChanged_ = false;
}

void PhysicsDynamicsWorld::calculateSimulationIslands() {
    impl_.WakeTouchedBodies();
    if (islandsChanged_) RefreshIslandView();
    // As Bullet's, over the view; contacts predicted for fast bodies join islands too (there are no joints).
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.updateActivationState(&islandView_, getDispatcher());
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btPersistentManifold* manifold = m_predictiveManifolds[i];
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (a && b && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
            islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
    islands.storeIslandActivationState(&islandView_);
}

void PhysicsDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    islandSolver_.info = &solverInfo;
    islandSolver_.solver = m_constraintSolver;
    islandSolver_.dispatcher = getDispatcher();
    islandSolver_.debugDrawer = getDebugDrawer();
    m_constraintSolver->prepareSolve(islandView_.getNumCollisionObjects(),
                                     getDispatcher()->getNumManifolds());
    getSimulationIslandManager()->buildAndProcessIslands(getDispatcher(), &islandView_, &islandSolver_);
    islandSolver_.Flush();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void PhysicsIslandSolver::processIsland(btCollisionObject** islandBodies, int bodyCount,
                                        btPersistentManifold** islandManifolds, int manifoldCount,
                                        int islandId) {
    if (islandId < 0 || info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, nullptr, 0, *info,
                           debugDrawer, dispatcher);
        return;
    }
    for (int i = 0; i < bodyCount; ++i) bodies.push_back(islandBodies[i]);
    for (int i = 0; i < manifoldCount; ++i) manifolds.push_back(islandManifolds[i]);
    if (manifolds.size() > info->m_minimumSolverBatchSize) Flush();
}

void PhysicsIslandSolver::Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(), nullptr, 0, *info,
                       debugDrawer, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
}

void PhysicsDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // As Bullet's, less the bodies asleep for some steps: they have no velocity and have not moved, so
    // their prediction is the one they hold.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (!body->isActive() && impl_.Settled(impl_.bodies[uint32_t(body->getUserIndex())])) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void PhysicsDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // As Bullet's, over the movable bodies (kinematic ones are among them) rather than every object.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING)
            body->saveKinematicState(timeStep);
    }
}

void PhysicsDynamicsWorld::updateAabbs() {
    // Every box goes to the broadphase each step, as Bullet does (its tree changes with the calls), but a
    // body that has not moved for some steps hands over the box it has.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        PhysicsBody& body = impl_.bodies[uint32_t(object->getUserIndex())];
        if (object->isActive()) body.restlessAt = impl_.stepCount;
        if (!impl_.Settled(body)) {
            updateSingleAabb(object);
            continue;
        }
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        m_broadphasePairCache->setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, m_dispatcher1);
    }
}

void PhysicsWorld::Impl::WakeTouchedBodies() {
    if (frozenCount == 0) return;
    // Exactly what keeps a body from resting: touching a body that moved within stillSeconds. Only awake
    // bodies stir, so only their manifolds are read.
    btAlignedObjectArray<btRigidBody*>& movable = world->getNonStaticRigidBodies();
    for (int i = 0; i < movable.size(); ++i) {
        if (!movable[i]->isActive()) continue;
        const PhysicsBody& body = bodies[uint32_t(movable[i]->getUserIndex())];
        if (!Stirring(body)) continue;
        for (const btPersistentManifold* manifold : body.manifolds) {
            if (manifold->getNumContacts() == 0) continue;
            const btCollisionObject* other =
                manifold->getBody0() == body.rigid.get() ? manifold->getBody1() : manifold->getBody0();
            PhysicsBody& partner = bodies[uint32_t(other->getUserIndex())];
            if (partner.frozen) Wake(partner);
        }
    }
}

void PhysicsWorld::Impl::Freeze(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setMassProps(0.0f, btVector3(0, 0, 0));  // marks it static too
    rb.updateInertiaTensor();
    rb.forceActivationState(ISLAND_SLEEPING);
    world->HoldStill(rb);
    world->IslandsChanged();
    body.frozen = true;
    body.restlessAt = stepCount;
    ++frozenCount;
}

void PhysicsWorld::Impl::Thaw(PhysicsBody& body) {
    body.frozen = false;
    body.restlessAt = stepCount;
    world->LetGo(*body.rigid);
    world->IslandsChanged();
    --frozenCount;
    btRigidBody& rb = *body.rigid;
    btVector3 inertia(0, 0, 0);
    body.shape->calculateLocalInertia(body.mass, inertia);
    rb.setMassProps(body.mass, inertia);  // no longer static
    rb.updateInertiaTensor();
    ApplyGravity(body);
    rb.forceActivationState(ISLAND_SLEEPING);
    rb.setDeactivationTime(0);
}

void PhysicsWorld::Impl::Readd(PhysicsBody& body, BodyId id) {
    MarkChanged(id.index);
    world->removeRigidBody(body.rigid.get());
    AddToWorld(body);
    if (body.IsDynamic()) body.rigid->activate(true);
    WakePartners(id);
}

btTransform PhysicsWorld::Impl::BodyTransform(const PhysicsBody& body, const Vector3& position,
                                              const Quaternion& rotation) const {
    const Quaternion q = glm::normalize(rotation);
    return btTransform(ToBt(q), ToBt(position + q * body.center));
}

void PhysicsWorld::Impl::RefreshAabbs() {
    // What updateAabbs hands the broadphase when nothing moved, without working the boxes out again.
    btBroadphaseInterface& phase = *world->getBroadphase();
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        if (proxy) phase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher.get());
    }
}

void PhysicsWorld::Impl::SnapshotVelocities() {
    // A body asleep now is at rest (sleeping bodies keep no velocity), so only awake ones are read.
    btAlignedObjectArray<btRigidBody*>& moving = world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rb = moving[i];
        if (!rb->isActive()) continue;
        PhysicsBody& body = bodies[uint32_t(rb->getUserIndex())];
        body.preLinear = rb->getLinearVelocity();
        body.preAngular = rb->getAngularVelocity();
        body.preAt = stepCount;
    }
}

void PhysicsWorld::Impl::AdvanceKinematicMoves() {
    size_t kept = 0;
    for (uint32_t slot : movingSlots) {
        PhysicsBody& body = bodies[slot];
        if (!body.alive || !body.moving) continue;
        if (body.moveStepsLeft > 0) {
            btRigidBody& rb = *body.rigid;
            const btTransform& from = rb.getWorldTransform();
            const btScalar t = btScalar(1) / btScalar(body.moveStepsLeft);
            btTransform next(from.getRotation().slerp(body.moveTarget.getRotation(), t),
                             from.getOrigin().lerp(body.moveTarget.getOrigin(), t));
            rb.setWorldTransform(next);  // the world derives the velocity from the previous pose
            if (--body.moveStepsLeft == 0) {
                body.moving = false;
                continue;
            }
        }
        movingSlots[kept++] = slot;
    }
    movingSlots.resize(kept);
}

// --- PhysicsWorld: world ---

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
    if (!(settings.fixedStep > 0.0f)) {
        Fail("PhysicsWorld", "fixed step must be above 0; using 1/120 s");
        impl_->settings.fixedStep = 1.0f / 120.0f;
    }
    impl_->settings.maxSubSteps = std::max(1, settings.maxSubSteps);
}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::Settings() const {
    return impl_->settings;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->quiet = false;
    impl_->settings.gravity = gravity;
    impl_->world->setGravity(ToBt(gravity));  // skips bodies that do not use gravity
    for (PhysicsBody& body : impl_->bodies)
        if (body.alive && body.IsDynamic()) impl_->Wake(body);
}

void PhysicsWorld::SetFixedStep(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Fail("SetFixedStep", "step must be above 0, got " + std::to_string(seconds));
        return;
    }
    impl_->settings.fixedStep = seconds;
    impl_->quiet = false;
    for (PhysicsBody& body : impl_->bodies)
        if (body.alive) impl_->ApplyDamping(body);
}

void PhysicsWorld::SetMaxSubSteps(int steps) {
    impl_->settings.maxSubSteps = std::max(1, steps);
}

void PhysicsWorld::SetStillSeconds(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        Fail("SetStillSeconds", "time must be 0 or more, got " + std::to_string(seconds));
        return;
    }
    Impl& w = *impl_;
    if (w.settings.stillSeconds == seconds) return;
    w.settings.stillSeconds = seconds;
    w.quiet = false;
    for (PhysicsBody& body : w.bodies)
        if (body.alive && body.frozen) w.Thaw(body);
}

int PhysicsWorld::Simulate(float scaledDt, const StepCallback& onStep) {
    Impl& w = *impl_;
    if (w.simulating) {
        Fail("Simulate", "called again from inside a step callback");
        return 0;
    }
    w.events.clear();
    if (!(scaledDt > 0.0f) || !std::isfinite(scaledDt)) return 0;

    const double step = w.settings.fixedStep;
    w.accumulator += scaledDt;
    // A hair of tolerance so that, say, 0.5 s at 1/120 s is 60 steps despite rounding.
    int steps = int(std::floor(w.accumulator / step + 1e-5));
    w.accumulator -= steps * step;
    if (steps > w.settings.maxSubSteps) steps = w.settings.maxSubSteps;  // the extra time is dropped
    if (steps <= 0) return 0;

    for (uint32_t slot : w.movingSlots)
        if (w.bodies[slot].moving && w.bodies[slot].moveStepsLeft == 0) w.bodies[slot].moveStepsLeft = steps;

    w.simulating = true;
    for (int i = 0; i < steps; ++i) {
        w.stepsLeftInCall = steps - i;
        const size_t first = w.events.size();
        w.moved.clear();
        if (w.quiet) {
            // Everything rests and nothing changed: a Bullet step would only keep its broadphase up to
            // date, and no contact can begin or end. No shape moved, so each keeps the box it has.
            w.RefreshAabbs();
            w.world->computeOverlappingPairs();
        } else {
            w.AdvanceKinematicMoves();
            w.world->stepSimulation(btScalar(step), 0, btScalar(step));
            w.UpdateStillClocks();
            w.CollectPairs();
            w.RestStillBodies();
            w.quiet = w.moved.empty() && w.kinematicCount == 0 && w.movingSlots.empty();
        }
        ++w.stepCount;
        if (onStep) onStep(std::span<const PhysicsEvent>(w.events.data() + first, w.events.size() - first));
    }
    w.stepsLeftInCall = 0;
    w.simulating = false;
    return steps;
}

const std::vector<PhysicsEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

uint64_t PhysicsWorld::StepCount() const {
    return impl_->stepCount;
}

std::span<const BodyId> PhysicsWorld::MovedBodies() const {
    return impl_->moved;
}

// --- Layers ---

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Fail("SetLayerCollision", "layers must be 0..31");
        return;
    }
    Impl& w = *impl_;
    if (w.LayersCollide(layerA, layerB) == collide) return;
    w.quiet = false;
    auto set = [&](int row, int column) {
        if (collide)
            w.layerRows[row] |= LayerBit(column);
        else
            w.layerRows[row] &= ~LayerBit(column);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    for (uint32_t slot = 0; slot < w.bodies.size(); ++slot) {
        PhysicsBody& body = w.bodies[slot];
        if (body.alive && (body.layer == layerA || body.layer == layerB)) w.Readd(body, w.IdOf(slot));
    }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return impl_->LayersCollide(layerA, layerB);
}

// --- Bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    if (std::string why = CheckDesc(desc); !why.empty()) {
        Fail("CreateBody", why);
        return {};
    }
    Impl& w = *impl_;
    w.quiet = false;
    uint32_t slot;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    PhysicsBody& body = w.bodies[slot];
    const ShapeDesc& s = desc.shape;
    const Vector3 scale = glm::abs(desc.scale);

    body.shapeType = s.type;
    body.center = s.center * desc.scale;
    switch (s.type) {
        case ShapeType::Box: {
            const Vector3 half = s.halfExtents * scale;
            body.innerRadius = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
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
            body.shape =
                std::make_unique<btCapsuleShape>(radius, std::max(0.0f, s.height * scale.y - 2.0f * radius));
            break;
        }
        case ShapeType::TriangleMesh: {
            body.mesh = std::make_unique<btTriangleMesh>(true, false);
            for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
                body.mesh->addTriangle(ToBt(s.vertices[s.indices[i]] * desc.scale),
                                       ToBt(s.vertices[s.indices[i + 1]] * desc.scale),
                                       ToBt(s.vertices[s.indices[i + 2]] * desc.scale));
            body.shape = std::make_unique<btBvhTriangleMeshShape>(body.mesh.get(), true);
            break;
        }
    }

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
    body.motion->start = w.BodyTransform(body, desc.position, desc.rotation);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, body.motion.get(), body.shape.get());
    info.m_startWorldTransform = body.motion->start;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearSleepingThreshold = w.settings.sleepLinearThreshold;
    info.m_angularSleepingThreshold = w.settings.sleepAngularThreshold;
    body.rigid = std::make_unique<btRigidBody>(info);
    body.motion->body = body.rigid.get();
    btRigidBody& rb = *body.rigid;
    rb.setUserIndex(int(slot));
    rb.setUserIndex2(desc.layer);
    rb.setLinearFactor(Factor(desc.freezePosition));
    rb.setAngularFactor(Factor(desc.freezeRotation));
    if (desc.continuousCollision && body.innerRadius > 0.0f) {
        rb.setCcdMotionThreshold(body.innerRadius * 0.5f);
        rb.setCcdSweptSphereRadius(body.innerRadius * 0.9f);
    }
    btVector3 sphereCentre;
    btScalar sphereRadius;
    body.shape->getBoundingSphere(sphereCentre, sphereRadius);
    body.radius = sphereRadius;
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
    w.WakePartners(id);
    // Its pairs end with the next step; the partners no longer list them.
    while (!body->touching.empty()) {
        const uint32_t index = body->touching.back();
        w.dropped.push_back(w.pairTable[index].pair);
        w.RemovePair(index);
    }
    w.world->removeRigidBody(body->rigid.get());
    w.world->IslandsChanged();
    w.kinematicCount -= int(body->kinematic);
    body->rigid.reset();
    body->motion.reset();
    body->shape.reset();
    body->mesh.reset();
    body->alive = false;
    body->moving = false;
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

bool PhysicsWorld::SetPose(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "SetPose");
    if (!body) return false;
    if (!Finite(position) || !Finite(rotation) || glm::length(rotation) < 1e-6f) {
        Fail("SetPose", "pose of body " + IdText(id) + " is not finite");
        return false;
    }
    btRigidBody& rb = *body->rigid;
    const btTransform t = w.BodyTransform(*body, position, rotation);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    body->moving = false;
    w.world->updateSingleAabb(&rb);
    if (body->IsDynamic()) rb.activate(true);
    w.WakePartners(id);
    return true;
}

bool PhysicsWorld::SetPosition(BodyId id, const Vector3& position) {
    if (!impl_->Find(id, "SetPosition")) return false;
    return SetPose(id, position, GetRotation(id));
}

bool PhysicsWorld::SetRotation(BodyId id, const Quaternion& rotation) {
    if (!impl_->Find(id, "SetRotation")) return false;
    return SetPose(id, GetPosition(id), rotation);
}

bool PhysicsWorld::MoveKinematic(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl& w = *impl_;
    PhysicsBody* body = w.Find(id, "MoveKinematic");
    if (!body) return false;
    if (!body->kinematic) {
        Fail("MoveKinematic", "body " + IdText(id) + " is not kinematic");
        return false;
    }
    if (!Finite(position) || !Finite(rotation) || glm::length(rotation) < 1e-6f) {
        Fail("MoveKinematic", "pose of body " + IdText(id) + " is not finite");
        return false;
    }
    body->moveTarget = w.BodyTransform(*body, position, rotation);
    body->moveStepsLeft = w.simulating ? w.stepsLeftInCall - 1 : 0;  // from a callback: the rest of this call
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
    const bool wasStatic = body->IsStatic();
    body->mass = mass;
    w.ApplyMotionType(*body);
    if (wasStatic != body->IsStatic()) w.Readd(*body, id);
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
        body->rigid->setLinearVelocity(linear * body->rigid->getLinearFactor());
        body->rigid->setAngularVelocity(angular * body->rigid->getAngularFactor());
    }
    w.Readd(*body, id);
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
    if (isTrigger)
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    w.Readd(*body, id);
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
    w.Readd(*body, id);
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
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    return true;
}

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
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(ISLAND_SLEEPING);
    return true;
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const PhysicsBody* body = std::as_const(*impl_).Find(id, "IsSleeping");
    return body && body->IsDynamic() && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
