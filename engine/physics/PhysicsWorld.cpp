// PhysicsWorld: Bullet world set-up, the world's settings and the layer matrix.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::ToBt;
using namespace physicsworld;

namespace {

// Materials combine by averaging the two bodies' values, as level designers expect, not by Bullet's
// product (which makes two 0.4 surfaces as slippery as ice). Bullet keeps these hooks process-wide; only
// this module uses Bullet, and the functions hold no state.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Two surfaces of 0.4 give 0.4 here, where a product would give 0.16.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Runs inside stepSimulation before the solver changes any velocity. The world's user info is the
// Impl, because the constructor passes `this` to setInternalTickCallback.
void PreTick(btDynamicsWorld* world, btScalar) {
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->SnapshotVelocities();
}

}  // namespace

// --- Checks and messages shared by the world's files ---

namespace physicsworld {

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

}  // namespace physicsworld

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

// Bullet does not own the rigid bodies, so each is taken out of the world while both still exist,
// and is destroyed after that.
PhysicsWorld::Impl::~Impl() {
    for (PhysicsBody& body : bodies)
        if (body.alive) world->removeRigidBody(body.rigid.get());
    bodies.clear();
}

// --- PhysicsWorld: world ---

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
    // Also catches NaN. The value is corrected in the Impl's copy, which is the one read from here
    // on.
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
    // Set before the loop, because thawing a frozen body reads gravity back from the Bullet world
    // and would otherwise restore the old value.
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
    // Damping was worked out for the old step length; left alone, the same drag would slow bodies
    // by a different amount.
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
        if (body.alive && (body.layer == layerA || body.layer == layerB)) w.RefilterPairs(body, w.IdOf(slot));
    }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return impl_->LayersCollide(layerA, layerB);
}

}  // namespace engine
