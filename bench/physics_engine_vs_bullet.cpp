// What the engine costs over Bullet: the same straight domino chain built once as a scene (game objects with
// box colliders and rigid bodies, stepped by the world's frame loop) and once on bare Bullet with the same
// settings, run in turn in the same program. Reports simulated seconds per wall second of each and their
// ratio, the cost of a step when everything sleeps, and the whole fall of a long chain.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float Spacing = 0.3f;
const Vector3 DominoSize{0.1f, 0.5f, 0.25f};
constexpr float FrameSeconds = 1.0f / 60.0f;  // the game's frame; two fixed steps each
constexpr float SettleSeconds = 3.0f;         // until the standing line sleeps
constexpr float WindowSeconds = 20.0f;        // simulated after the push in the side-by-side runs
constexpr float PushImpulse = 0.5f;           // at the top of the first domino, along the line
// As the engine's world has it.
constexpr bool ForceUpdateAllAabbs = true;

float TiltDegrees(const Quaternion& rotation) {
    const Vector3 up = rotation * Vector3(0, 1, 0);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

// ---- bare Bullet, set up as the engine sets up its world ----

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// The engine's box margin and its drag-to-damping conversion.
float BoxMargin(const btVector3& half) {
    return std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()}));
}
float DampingFromDrag(float drag, float step) {
    const double keptPerStep = 1.0 / (1.0 + double(drag) * step);
    return float(std::clamp(1.0 - std::pow(keptPerStep, 1.0 / step), 0.0, 1.0));
}

class BareChain {
public:
    explicit BareChain(int count) {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        world_.setGravity({settings_.gravity.x, settings_.gravity.y, settings_.gravity.z});
        world_.getSolverInfo().m_numIterations = settings_.solverIterations;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world_.setForceUpdateAllAabbs(ForceUpdateAllAabbs);
        const float length = count * Spacing;
        Add(btVector3(length / 2 + 2, 0.5f, 5), btVector3(length / 2, -0.5f, 0), 0.0f);
        for (int i = 0; i < count; ++i)
            dominoes_.push_back(Add(btVector3(0.05f, 0.25f, 0.125f), btVector3(i * Spacing, 0.25f, 0), 1.0f));
    }
    ~BareChain() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }

    void Step() { world_.stepSimulation(settings_.fixedStep, 0, settings_.fixedStep); }
    void Frame() {
        Step();
        Step();
    }
    void Push() {
        btRigidBody& first = *dominoes_.front();
        first.applyImpulse(btVector3(PushImpulse, 0, 0), btVector3(0, 0.25f, 0));
        first.activate(true);
    }
    int Fallen() const {
        int fallen = 0;
        for (const btRigidBody* d : dominoes_) {
            const btQuaternion q = d->getWorldTransform().getRotation();
            fallen += TiltDegrees(Quaternion(q.w(), q.x(), q.y(), q.z())) > 45.0f;
        }
        return fallen;
    }
    bool AllAsleep() const {
        return std::all_of(dominoes_.begin(), dominoes_.end(),
                           [](const btRigidBody* d) { return d->getActivationState() == ISLAND_SLEEPING; });
    }

private:
    btRigidBody* Add(const btVector3& half, const btVector3& at, float mass) {
        auto shape = std::make_unique<btBoxShape>(half);
        shape->setMargin(BoxMargin(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_linearSleepingThreshold = settings_.sleepLinearThreshold;
        info.m_angularSleepingThreshold = settings_.sleepAngularThreshold;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = DampingFromDrag(0.05f, settings_.fixedStep);
        auto body = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(body.get());
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }

    PhysicsSettings settings_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> dominoes_;
};

// ---- the same chain as a scene ----

class SceneChain {
public:
    explicit SceneChain(int count, const PhysicsSettings& settings = {}) : module_(settings) {
        world_.MakeCurrent();
        Time::Reset();
        world_.AddModule(module_);
        const float length = count * Spacing;
        Box("Ground", {length / 2, -0.5f, 0}, {length + 4, 1, 10}, 0.0f);
        for (int i = 0; i < count; ++i)
            dominoes_.push_back(&Box("Domino", {i * Spacing, 0.25f, 0}, DominoSize, 1.0f));
    }
    ~SceneChain() { Time::Reset(); }

    void Frame() { world_.Frame(FrameSeconds); }
    void Push() {
        const BodyId first = dominoes_.front()->GetComponent<BoxCollider>()->body();
        PhysicsWorld& physics = module_.physics();
        const Vector3 top = physics.GetPosition(first) + Vector3(0, 0.25f, 0);
        physics.AddForceAtPosition(first, {PushImpulse, 0, 0}, top, ForceMode::Impulse);
    }
    int Fallen() const {
        int fallen = 0;
        for (const GameObject* d : dominoes_) fallen += TiltDegrees(d->transform().rotation()) > 45.0f;
        return fallen;
    }
    bool AllAsleep() const {
        return std::all_of(dominoes_.begin(), dominoes_.end(),
                           [](const GameObject* d) { return d->GetComponent<Rigidbody>()->IsSleeping(); });
    }
    PhysicsModule& module() { return module_; }
    World& world() { return world_; }

private:
    GameObject& Box(const char* name, const Vector3& position, const Vector3& size, float mass) {
        GameObject& object = world_.CreateObject(name);
        object.SetActive(false);
        object.transform().SetPosition(position);
        object.AddComponent<BoxCollider>().size = size;
        if (mass > 0) object.AddComponent<Rigidbody>().SetMass(mass);
        object.SetActive(true);
        return object;
    }

    World world_;
    PhysicsModule module_;  // destroyed before the world
    std::vector<GameObject*> dominoes_;
};

template <class Chain>
void Settle(Chain& chain) {
    for (int i = 0; i < int(SettleSeconds / FrameSeconds); ++i) chain.Frame();
}

struct Run {
    double speed = 0;  // simulated seconds per wall second
    int fallen = 0;
    double simulated = 0;
};

// Pushes the settled chain and runs it for `seconds` simulated seconds, or until every domino is down and
// asleep when `untilDone`.
template <class Chain>
Run Fall(Chain& chain, float seconds, bool untilDone, int count) {
    chain.Push();
    const int frames = int(std::lround(seconds / FrameSeconds));
    int frame = 0;
    const auto start = Clock::now();
    while (frame < frames) {
        chain.Frame();
        ++frame;
        if (untilDone && frame % 60 == 0 && chain.Fallen() == count && chain.AllAsleep()) break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    Run run;
    run.simulated = frame * double(FrameSeconds);
    run.speed = run.simulated / wall;
    run.fallen = chain.Fallen();
    return run;
}

// The same window of the fall on both, alternating, keeping each side's best of three. The engine runs
// with its defaults (the wake's rest on) and with sleep left to whole islands, as bare Bullet has it.
void BM_EngineVsBareBullet(benchmark::State& state) {
    const int count = int(state.range(0));
    PhysicsSettings islandsOnly;
    islandsOnly.stillSeconds = 0.0f;
    const PhysicsSettings defaults;
    Run bare, engine, engineIslands;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            {
                BareChain chain(count);
                Settle(chain);
                const Run run = Fall(chain, WindowSeconds, false, count);
                if (run.speed > bare.speed) bare = run;
            }
            {
                SceneChain chain(count, islandsOnly);
                Settle(chain);
                const Run run = Fall(chain, WindowSeconds, false, count);
                if (run.speed > engineIslands.speed) engineIslands = run;
            }
            {
                SceneChain chain(count, defaults);
                Settle(chain);
                const Run run = Fall(chain, WindowSeconds, false, count);
                if (run.speed > engine.speed) engine = run;
            }
        }
    }
    state.counters["bare_sim_per_wall"] = bare.speed;
    state.counters["engine_sim_per_wall"] = engine.speed;
    state.counters["ratio"] = engine.speed / bare.speed;
    state.counters["islands_sim_per_wall"] = engineIslands.speed;
    state.counters["islands_ratio"] = engineIslands.speed / bare.speed;
    state.counters["bare_fallen"] = bare.fallen;
    state.counters["engine_fallen"] = engine.fallen;
}
BENCHMARK(BM_EngineVsBareBullet)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

// One fixed step of a scene of 100 sleeping dominoes, through the module as the frame loop calls it, and
// the same step of bare Bullet.
void BM_SleepingSceneStep(benchmark::State& state) {
    SceneChain chain(100);
    Settle(chain);
    if (!chain.AllAsleep()) state.SkipWithError("the line did not fall asleep");
    const float step = chain.module().physics().Settings().fixedStep;
    for (auto _ : state) chain.module().Simulate(chain.world(), step);
}
BENCHMARK(BM_SleepingSceneStep)->Unit(benchmark::kMicrosecond);

void BM_SleepingBareStep(benchmark::State& state) {
    BareChain chain(100);
    Settle(chain);
    if (!chain.AllAsleep()) state.SkipWithError("the line did not fall asleep");
    for (auto _ : state) chain.Step();
}
BENCHMARK(BM_SleepingBareStep)->Unit(benchmark::kMicrosecond);

// The whole fall of a 1,000-domino chain as a scene with the engine's defaults, until every domino is down
// and asleep (with sleep left to whole islands it takes minutes).
void BM_WholeFall(benchmark::State& state) {
    const int count = int(state.range(0));
    Run run;
    for (auto _ : state) {
        SceneChain chain(count, PhysicsSettings{});
        Settle(chain);
        run = Fall(chain, 400.0f, true, count);
    }
    state.counters["sim_per_wall"] = run.speed;
    state.counters["simulated_s"] = run.simulated;
    state.counters["fallen"] = run.fallen;
}
BENCHMARK(BM_WholeFall)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
