// The Bullet objects and bookkeeping behind a PhysicsWorld; shared by the files of engine/physics only.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Tells the world which bodies Bullet moved: Bullet hands the new pose of every awake dynamic body to its
// motion state after each step. Kinematic bodies read their pose back from it unchanged.
struct BodyMotion final : btMotionState {
    std::vector<BodyId>* moved = nullptr;
    BodyId id;
    const btRigidBody* body = nullptr;  // null while the body is being made
    btTransform start = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override {
        out = body ? body->getWorldTransform() : start;
    }
    void setWorldTransform(const btTransform&) override { moved->push_back(id); }
};

// Two bodies touching (or overlapping, when one is a trigger) after a step.
struct PhysicsPair {
    BodyId a;
    BodyId b;
    bool trigger = false;
    uint64_t userA = 0;
    uint64_t userB = 0;

    bool operator<(const PhysicsPair& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return trigger < o.trigger;
    }
    bool SameKey(const PhysicsPair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

// A pair touching after the last step, with its places in the two bodies' lists.
struct PhysicsPairEntry {
    PhysicsPair pair;
    uint32_t atA = 0;
    uint32_t atB = 0;
    uint64_t touchedAt = ~uint64_t{0};  // the step that last found it touching
};

// One slot of the world's body table; a slot is reused with a new generation after DestroyBody.
struct PhysicsBody {
    std::unique_ptr<btTriangleMesh> mesh;  // triangle data of a mesh shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<BodyMotion> motion;
    std::unique_ptr<btRigidBody> rigid;
    uint32_t generation = 1;
    bool alive = false;

    ShapeType shapeType = ShapeType::Box;
    Vector3 center{0.0f};      // shape offset from the body's origin, scale applied
    float innerRadius = 0.0f;  // radius of the largest sphere inside the shape, for swept collision

    float mass = 0.0f;
    bool kinematic = false;
    bool trigger = false;
    int layer = 0;
    uint64_t userValue = 0;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;

    // Pending MoveKinematic: the pose reached after moveStepsLeft more steps (0 = not yet scheduled).
    bool moving = false;
    btTransform moveTarget = btTransform::getIdentity();
    int moveStepsLeft = 0;

    // Velocities at the start of the current step, for the impact speed of new contacts.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};

    // Resting in the wake of moving bodies: held in place as a static body until something wakes it.
    bool frozen = false;
    // Seconds the body has been nearly motionless (kept while frozen or asleep); the step at which it last
    // touched a body that stirs.
    float stillTime = 0.0f;
    btTransform stillFrom = btTransform::getIdentity();  // pose when the clock started
    float radius = 0.0f;                                 // of a sphere around the shape
    uint64_t stirredAt = ~uint64_t{0};

    // Contact manifolds Bullet keeps for this body, and the pairs it was touching after the last step (each
    // pair is listed by both its bodies).
    std::vector<btPersistentManifold*> manifolds;
    std::vector<uint32_t> touching;  // into the world's pair table
    // Step stamps: awake after the step, its manifolds read, velocities taken before the step.
    uint64_t awakeAt = ~uint64_t{0};
    uint64_t visitedAt = ~uint64_t{0};
    uint64_t preAt = ~uint64_t{0};
    bool changed = false;  // listed in changedSlots
    // The last step that found it awake or that changed it; some steps later its pose, velocity and box
    // have stopped changing.
    uint64_t restlessAt = 0;
    int movableAt = -1;  // its place in Bullet's list of movable bodies, or -1

    bool IsDynamic() const { return !kinematic && mass > 0.0f; }
    bool IsStatic() const { return !kinematic && mass <= 0.0f; }
};

// A pair that begins touching in this step, with what its beginning reports.
struct PhysicsTouch {
    PhysicsPair pair;
    std::array<ContactPoint, PhysicsEvent::MaxContacts> contacts{};
    int contactCount = 0;
    Vector3 relativeVelocity{0.0f};

    bool operator<(const PhysicsTouch& o) const { return pair < o.pair; }
};

// Bullet's dispatcher, keeping each body's list of contact manifolds up to date, so the bookkeeping after a
// step reads only the manifolds of bodies that move.
class PhysicsDispatcher final : public btCollisionDispatcher {
public:
    PhysicsDispatcher(btCollisionConfiguration* configuration, std::vector<PhysicsBody>& bodies)
        : btCollisionDispatcher(configuration), bodies_(bodies) {}
    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

private:
    std::vector<PhysicsBody>& bodies_;
};

// Hears of new broadphase pairs, so a resting body wakes before anything moving can reach it.
struct PhysicsPairWatch : btOverlappingPairCallback {
    PhysicsWorld::Impl* world = nullptr;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*, btDispatcher*) override {
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

// Broadphase filter: the layer matrix, and no pairs between two non-moving bodies unless one is a trigger.
struct PhysicsLayerFilter : btOverlapFilterCallback {
    const std::array<uint32_t, PhysicsLayerCount>* rows = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Solves Bullet's islands as its own world does, batching small ones; the game makes no joints, so there are
// no constraints to hand over.
struct PhysicsIslandSolver final : btSimulationIslandManager::IslandCallback {
    btContactSolverInfo* info = nullptr;
    btConstraintSolver* solver = nullptr;
    btDispatcher* dispatcher = nullptr;
    btIDebugDraw* debugDrawer = nullptr;
    btAlignedObjectArray<btCollisionObject*> bodies;
    btAlignedObjectArray<btPersistentManifold*> manifolds;

    void processIsland(btCollisionObject** islandBodies, int bodyCount,
                       btPersistentManifold** islandManifolds, int manifoldCount, int islandId) override;
    // Solves the batch gathered so far.
    void Flush();
};

// The bodies that take part in building islands (every body not held static), in the order of the world's
// object array, as a collision world of its own for Bullet's island manager: static bodies, resting ones
// among them, get no island and cost it nothing.
struct PhysicsIslandView final : btCollisionWorld {
    using btCollisionWorld::btCollisionWorld;
    ~PhysicsIslandView() override { m_collisionObjects.clear(); }  // the world owns their proxies
    btAlignedObjectArray<btCollisionObject*>& objects() { return m_collisionObjects; }
};

// Bullet's world stepping as Bullet does, with one hook and less work for bodies that do not move: before
// islands are built, resting bodies touched by moving ones wake; islands are built over the bodies not held
// static; bodies held static leave the list of movable bodies Bullet loops over; a body that has not moved
// for a few steps keeps its box and its predicted pose instead of working out the same ones again.
class PhysicsDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(PhysicsWorld::Impl& impl, btDispatcher* dispatcher,
                         btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
          impl_(impl),
          islandView_(dispatcher, broadphase, configuration) {}

    void updateAabbs() override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    // Takes a body held static out of the loops Bullet runs over its movable bodies each step, and puts
    // it back when it is let go.
    void HoldStill(btRigidBody& body);
    void LetGo(btRigidBody& body);
    // A body was added, removed, held static or let go: the island view is made again before the next
    // islands are built.
    void IslandsChanged() { islandsChanged_ = true; }

protected:
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

private:
    void RefreshIslandView();

    PhysicsWorld::Impl& impl_;
    PhysicsIslandView islandView_;
    bool islandsChanged_ = true;
    PhysicsIslandSolver islandSolver_;
};

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& settings);
    ~Impl();

    // Body table.
    PhysicsBody* Find(BodyId id, std::string_view what);
    const PhysicsBody* Find(BodyId id, std::string_view what) const;
    PhysicsBody* Live(BodyId id);
    BodyId IdOf(uint32_t slot) const { return BodyId{slot, bodies[slot].generation}; }

    // Bullet body set-up.
    void ApplyMotionType(PhysicsBody& body);
    void ApplyDamping(PhysicsBody& body);
    void ApplyGravity(PhysicsBody& body);
    // Gives a dynamic body its mass and the inertia of its shape.
    static void GiveMass(PhysicsBody& body);
    // Takes all velocity from the body.
    static void Stop(btRigidBody& rb);
    void AddToWorld(PhysicsBody& body);
    // Takes the body out of the world and puts it back so the broadphase filters its pairs again (after a
    // change of layer, trigger or motion type); wakes it and its partners.
    void RefilterPairs(PhysicsBody& body, BodyId id);
    void WakePartners(BodyId id);
    // Wakes a dynamic body (and lets a resting one move again first).
    void Wake(PhysicsBody& body);
    // Rest in the wake: a still body whose island still moves is held as a static body; Thaw undoes it,
    // leaving the body asleep as Bullet would.
    void RestStillBodies();
    // Each awake body's clock of lying still, after a step.
    void UpdateStillClocks();
    void Freeze(PhysicsBody& body);
    // Before the solver runs: a resting body in contact with a body that moves wakes.
    void WakeTouchedBodies();
    // Moves or moved within stillSeconds: a kinematic body, or an awake dynamic one whose clock is short.
    bool Stirring(const PhysicsBody& body) const;
    void Thaw(PhysicsBody& body);
    btTransform BodyTransform(const PhysicsBody& body, const Vector3& position,
                              const Quaternion& rotation) const;
    bool LayersCollide(int a, int b) const { return (layerRows[a] >> b) & 1u; }

    // Stepping: RunStep is one fixed step. A quiet step only refreshes the boxes (RefreshAabbs); any other
    // advances kinematic moves, runs Bullet's step (which calls SnapshotVelocities and WakeTouchedBodies
    // through its hooks), then UpdateStillClocks, CollectPairs and RestStillBodies.
    void RunStep(double step);
    void AdvanceKinematicMoves();
    void RefreshAabbs();
    void SnapshotVelocities();
    void CollectPairs();
    // Reads one manifold of an awake body into this step's touches.
    void ReadManifold(const btPersistentManifold& manifold);
    // Pair table: the pairs touching after the last step, each listed by both its bodies.
    static constexpr uint32_t NoPair = ~uint32_t{0};
    uint32_t FindPair(const PhysicsPair& pair) const;
    void AddPair(const PhysicsPair& pair);
    void RemovePair(uint32_t index);
    // Marks a body whose pairs the next step looks at again, touched or not.
    void MarkChanged(uint32_t slot);
    // Whether a body's box and predicted pose are the ones worked out in the last step.
    static constexpr uint64_t SettleSteps = 3;
    bool Settled(const PhysicsBody& body) const { return stepCount - body.restlessAt >= SettleSteps; }
    void EmitEvent(PhysicsEventType type, const PhysicsPair& pair, const PhysicsTouch* touch = nullptr);

    PhysicsSettings settings;
    std::array<uint32_t, PhysicsLayerCount> layerRows{};
    PhysicsLayerFilter filter;
    PhysicsPairWatch pairWatch;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<PhysicsDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<PhysicsDynamicsWorld> world;

    std::vector<PhysicsBody> bodies;
    std::vector<uint32_t> freeSlots;
    int bodyCount = 0;
    std::vector<uint32_t> movingSlots;

    std::vector<PhysicsPairEntry> pairTable;
    std::vector<uint32_t> freePairs;
    std::vector<uint32_t> awake;         // bodies awake after this step (scratch of CollectPairs)
    std::vector<PhysicsTouch> touches;   // this step's beginnings, through awake bodies
    std::vector<PhysicsPair> ended;      // this step's, sorted (scratch of CollectPairs)
    std::vector<PhysicsPair> dropped;    // pairs of bodies destroyed since the last step
    std::vector<uint32_t> changedSlots;  // bodies changed since the last step
    std::vector<PhysicsEvent> events;
    std::vector<BodyId> moved;  // by the last step

    // True after a step that moved nothing, with no kinematic body and no change made since: the next step
    // would only run the broadphase's upkeep, so only that runs.
    bool quiet = false;
    int kinematicCount = 0;
    int frozenCount = 0;
    std::vector<uint8_t> islandMoves;  // scratch of RestStillBodies, by island tag

    double accumulator = 0.0;
    uint64_t stepCount = 0;
    bool simulating = false;
    int stepsLeftInCall = 0;
};

// Checks and the error log shared by the PhysicsWorld files.
namespace physicsworld {

bool Finite(const Vector3& v);
bool Finite(const Quaternion& q);
bool ValidLayer(int layer);
std::string IdText(BodyId id);
// Logs what failed ("PhysicsWorld::what: why").
void Fail(std::string_view what, std::string_view why);

}  // namespace physicsworld

}  // namespace engine
