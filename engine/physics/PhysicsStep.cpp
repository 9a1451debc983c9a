// PhysicsWorld stepping: the fixed-step loop, Bullet's step with its hooks, and rest in the wake.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physicsworld;

namespace {

// Resting in the wake: a body lies still while slower than this share of the sleep thresholds, and only
// while no point of it drifts further than RestDrift (metres) over stillSeconds, so a leaning body that
// slowly settles still counts as moving.
constexpr float RestSpeedShare = 0.25f;
constexpr float RestDrift = 0.002f;

}  // namespace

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
        w.RunStep(step);
        if (onStep) onStep(std::span<const PhysicsEvent>(w.events.data() + first, w.events.size() - first));
    }
    w.stepsLeftInCall = 0;
    w.simulating = false;
    return steps;
}

// --- One fixed step ---

void PhysicsWorld::Impl::RunStep(double step) {
    moved.clear();
    if (quiet) {
        // Everything rests and nothing changed: a Bullet step would only keep its broadphase up to
        // date, and no contact can begin or end. No shape moved, so each keeps the box it has.
        RefreshAabbs();
        world->computeOverlappingPairs();
    } else {
        AdvanceKinematicMoves();
        world->stepSimulation(btScalar(step), 0, btScalar(step));
        UpdateStillClocks();
        CollectPairs();
        RestStillBodies();
        quiet = moved.empty() && kinematicCount == 0 && movingSlots.empty();
    }
    ++stepCount;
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

void PhysicsWorld::Impl::RefreshAabbs() {
    // What updateAabbs hands the broadphase when nothing moved, without working the boxes out again.
    btBroadphaseInterface& phase = *world->getBroadphase();
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        if (proxy) phase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher.get());
    }
}

// --- Bullet's step, in the order it calls these ---

void PhysicsDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // As Bullet's, over the movable bodies (kinematic ones are among them) rather than every object.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING)
            body->saveKinematicState(timeStep);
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

// --- Rest in the wake, after Bullet's step ---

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

void PhysicsWorld::Impl::Freeze(PhysicsBody& body) {
    btRigidBody& rb = *body.rigid;
    Stop(rb);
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
    GiveMass(body);  // no longer static
    rb.updateInertiaTensor();
    ApplyGravity(body);
    rb.forceActivationState(ISLAND_SLEEPING);
    rb.setDeactivationTime(0);
}

// --- The movable bodies Bullet's step loops over ---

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

}  // namespace engine
