// What the engine costs over Bullet: the same domino chain built once as a scene (game objects with box
// colliders and rigid bodies, stepped by the world's frame loop) and on bare Bullet with the same settings,
// as Bullet ships and with the engine's rest rule written out plainly (the fair limit), run in turn in the
// same program. Reports simulated seconds per wall second of each and the engine's ratios to them, the
// fallen counts of chains laid out in several ways, the whole fall of a long chain and how its speed holds
// as the chain grows, and the cost of a step when everything sleeps.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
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

const Vector3 DominoSize{0.1f, 0.5f, 0.25f};
constexpr float FrameSeconds = 1.0f / 60.0f;  // the game's frame; two fixed steps each
constexpr float SettleSeconds = 3.0f;         // until the standing line sleeps
constexpr float WindowSeconds = 20.0f;        // simulated after the push in the side-by-side runs
constexpr float PushImpulse = 0.5f;           // at the top of the first domino, along the line

float TiltDegrees(const Quaternion& rotation) {
    const Vector3 up = rotation * Vector3(0, 1, 0);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

// ---- layouts: where each domino stands and which way it falls ----

enum class Shape { Straight, Uneven, Curve, SBends, Wide };
const char* const ShapeNames[] = {"straight", "uneven", "curve", "s_bends", "wide"};

struct Placed {
    Vector3 position;
    Quaternion rotation;  // turns the domino's thin side (+x) along the path
    Vector3 along;        // the way it falls
};

struct Layout {
    std::vector<Placed> dominoes;
    Vector3 groundCentre{0.0f};
    Vector3 groundSize{0.0f};
};

// Walks a path: the heading (radians about +y) and the step to the next domino follow from the index.
Layout Lay(Shape shape, int count) {
    Layout layout;
    Vector3 at(0, 0.25f, 0);
    Vector3 low = at, high = at;
    auto heading = [shape](int i, float walked) -> float {
        switch (shape) {
            case Shape::Curve:
                return walked / 20.0f;  // a 20 m radius
            case Shape::SBends:
                return 0.6f * std::sin(walked * 2.0f * glm::pi<float>() / 12.0f);
            default:
                return 0.0f * float(i);
        }
    };
    auto spacing = [shape](int i) -> float {
        switch (shape) {
            case Shape::Uneven:
                return 0.3f + 0.1f * std::sin(float(i) * 1.7f);  // 0.2 to 0.4 m
            case Shape::Wide:
                return 0.55f;
            default:
                return 0.3f;
        }
    };
    float walked = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float yaw = heading(i, walked);
        const Quaternion rotation = glm::angleAxis(yaw, Vector3(0, 1, 0));
        const Vector3 along = rotation * Vector3(1, 0, 0);
        layout.dominoes.push_back({at, rotation, along});
        low = glm::min(low, at);
        high = glm::max(high, at);
        const float step = spacing(i);
        const float next = heading(i + 1, walked + step);
        at += step * (glm::angleAxis(0.5f * (yaw + next), Vector3(0, 1, 0)) * Vector3(1, 0, 0));
        walked += step;
    }
    layout.groundCentre = Vector3(0.5f * (low.x + high.x), -0.5f, 0.5f * (low.z + high.z));
    layout.groundSize = Vector3(high.x - low.x + 4.0f, 1.0f, high.z - low.z + 10.0f);
    return layout;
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
btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Bullet's world with a hook after the narrow phase, before islands are built and solved.
class HookedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void()> beforeIslands;

protected:
    void calculateSimulationIslands() override {
        if (beforeIslands) beforeIslands();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
};

class BareChain {
public:
    // With `rest`, the engine's rule: a domino slower than a quarter of the sleep thresholds for the rest
    // time, drifting at most 2 mm over it and touching nothing that stirs (moved within the rest time), in
    // an island that still moves (Bullet sends the others to sleep), is made static and asleep; a stirring
    // body touching it thaws it after the narrow phase, before the solver, and it keeps its still clock.
    BareChain(const Layout& layout, bool rest) : rest_(rest) {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        world_.setGravity(ToBt(settings_.gravity));
        world_.getSolverInfo().m_numIterations = settings_.solverIterations;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        // Bullet as shipped works out every box each step; with the rest rule only awake bodies' boxes, as
        // a program that knows its resting bodies do not move would.
        world_.setForceUpdateAllAabbs(!rest);
        Add(ToBt(layout.groundSize * 0.5f), ToBt(layout.groundCentre), btQuaternion::getIdentity(), 0.0f);
        for (const Placed& d : layout.dominoes) {
            const btQuaternion q(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w);
            dominoes_.push_back(Add(ToBt(DominoSize * 0.5f), ToBt(d.position), q, 1.0f));
        }
        first_ = layout.dominoes.front();
        still_.resize(bodies_.size());
        if (rest_) world_.beforeIslands = [this] { ThawTouched(); };
    }
    ~BareChain() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }

    void Step() {
        world_.stepSimulation(settings_.fixedStep, 0, settings_.fixedStep);
        if (rest_) RestStill();
    }
    void Frame() {
        Step();
        Step();
    }
    void Push() {
        btRigidBody& first = *dominoes_.front();
        Thaw(first);
        first.applyImpulse(ToBt(PushImpulse * first_.along), btVector3(0, 0.25f, 0));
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
    struct Still {
        float seconds = 0.0f;
        btTransform from = btTransform::getIdentity();
        bool frozen = false;
        int stirredAt = -1;
    };

    btRigidBody* Add(const btVector3& half, const btVector3& at, const btQuaternion& rotation, float mass) {
        auto shape = std::make_unique<btBoxShape>(half);
        shape->setMargin(BoxMargin(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = btTransform(rotation, at);
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_linearSleepingThreshold = settings_.sleepLinearThreshold;
        info.m_angularSleepingThreshold = settings_.sleepAngularThreshold;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = DampingFromDrag(0.05f, settings_.fixedStep);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(int(bodies_.size()));
        world_.addRigidBody(body.get());
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }

    bool Stirring(const btRigidBody& body) const {
        const Still& s = still_[size_t(body.getUserIndex())];
        return body.getInvMass() > 0 && !s.frozen && body.isActive() && s.seconds < settings_.stillSeconds;
    }

    void RestStill() {
        const float linear = 0.25f * settings_.sleepLinearThreshold;
        const float angular = 0.25f * settings_.sleepAngularThreshold;
        ++step_;
        for (btRigidBody* body : dominoes_) {
            Still& s = still_[size_t(body->getUserIndex())];
            if (s.frozen || !body->isActive()) continue;
            const btTransform& pose = body->getWorldTransform();
            if (body->getLinearVelocity().length2() >= linear * linear ||
                body->getAngularVelocity().length2() >= angular * angular) {
                s.seconds = 0.0f;
                continue;
            }
            if (s.seconds == 0.0f) s.from = pose;
            s.seconds += settings_.fixedStep;
            if (s.seconds < settings_.stillSeconds) continue;
            const btScalar drift = (pose.getOrigin() - s.from.getOrigin()).length() +
                                   pose.getRotation().angleShortestPath(s.from.getRotation()) * radius_;
            if (drift > 0.002f) s.seconds = 0.0f;
        }
        btDispatcher& dispatcher = *world_.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            if (m.getNumContacts() == 0) continue;
            const auto& a = static_cast<const btRigidBody&>(*m.getBody0());
            const auto& b = static_cast<const btRigidBody&>(*m.getBody1());
            if (Stirring(a)) still_[size_t(b.getUserIndex())].stirredAt = step_;
            if (Stirring(b)) still_[size_t(a.getUserIndex())].stirredAt = step_;
        }
        islandMoves_.assign(size_t(world_.getNumCollisionObjects()), 0);
        for (btRigidBody* body : dominoes_)
            if (Stirring(*body) && body->getIslandTag() >= 0) islandMoves_[size_t(body->getIslandTag())] = 1;
        for (btRigidBody* body : dominoes_) {
            Still& s = still_[size_t(body->getUserIndex())];
            if (s.frozen || !body->isActive() || s.seconds < settings_.stillSeconds || s.stirredAt == step_ ||
                body->getIslandTag() < 0 || !islandMoves_[size_t(body->getIslandTag())])
                continue;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setMassProps(0.0f, btVector3(0, 0, 0));
            body->updateInertiaTensor();
            body->forceActivationState(ISLAND_SLEEPING);
            s.frozen = true;
        }
    }

    void ThawTouched() {
        btDispatcher& dispatcher = *world_.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            if (m.getNumContacts() == 0) continue;
            auto& a = static_cast<btRigidBody&>(*const_cast<btCollisionObject*>(m.getBody0()));
            auto& b = static_cast<btRigidBody&>(*const_cast<btCollisionObject*>(m.getBody1()));
            if (Stirring(a)) Thaw(b);
            if (Stirring(b)) Thaw(a);
        }
    }
    void Thaw(btRigidBody& body) {
        Still& s = still_[size_t(body.getUserIndex())];
        if (!s.frozen) return;
        s.frozen = false;
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(1.0f, inertia);
        body.setMassProps(1.0f, inertia);
        body.updateInertiaTensor();
        body.forceActivationState(ISLAND_SLEEPING);  // the island it joins wakes it
        body.setDeactivationTime(0);
    }

    PhysicsSettings settings_;
    bool rest_;
    Placed first_{};
    btScalar radius_ = btVector3(0.05f, 0.25f, 0.125f).length();
    int step_ = 0;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    HookedWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> dominoes_;
    std::vector<Still> still_;
    std::vector<uint8_t> islandMoves_;
};

// ---- the same chain as a scene ----

class SceneChain {
public:
    explicit SceneChain(const Layout& layout, const PhysicsSettings& settings = {}) : module_(settings) {
        world_.MakeCurrent();
        Time::Reset();
        world_.AddModule(module_);
        Box("Ground", layout.groundCentre, Quaternion(1, 0, 0, 0), layout.groundSize, 0.0f);
        for (const Placed& d : layout.dominoes)
            dominoes_.push_back(&Box("Domino", d.position, d.rotation, DominoSize, 1.0f));
        first_ = layout.dominoes.front();
    }
    ~SceneChain() { Time::Reset(); }

    void Frame() { world_.Frame(FrameSeconds); }
    void Push() {
        const BodyId first = dominoes_.front()->GetComponent<BoxCollider>()->body();
        PhysicsWorld& physics = module_.physics();
        const Vector3 top = physics.GetPosition(first) + Vector3(0, 0.25f, 0);
        (void)physics.AddForceAtPosition(first, PushImpulse * first_.along, top, ForceMode::Impulse);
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
    GameObject& Box(const char* name, const Vector3& position, const Quaternion& rotation,
                    const Vector3& size, float mass) {
        GameObject& object = world_.CreateObject(name);
        object.SetActive(false);
        object.transform().SetPosition(position);
        object.transform().SetRotation(rotation);
        object.AddComponent<BoxCollider>().size = size;
        if (mass > 0) object.AddComponent<Rigidbody>().SetMass(mass);
        object.SetActive(true);
        return object;
    }

    World world_;
    PhysicsModule module_;  // destroyed before the world
    std::vector<GameObject*> dominoes_;
    Placed first_{};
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

enum class Side { Bare, BareRest, Engine };

Run RunOne(Side side, const Layout& layout, float seconds, bool untilDone) {
    const int count = int(layout.dominoes.size());
    if (side == Side::Engine) {
        SceneChain chain(layout);
        Settle(chain);
        return Fall(chain, seconds, untilDone, count);
    }
    BareChain chain(layout, side == Side::BareRest);
    Settle(chain);
    return Fall(chain, seconds, untilDone, count);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same window of the straight fall on each side, interleaved, medians of three rounds: the engine with
// its defaults against bare Bullet as shipped and against bare Bullet with the engine's rest rule.
void BM_EngineVsBareBullet(benchmark::State& state) {
    const Layout layout = Lay(Shape::Straight, int(state.range(0)));
    std::vector<double> bare, rest, engine;
    Run lastBare, lastRest, lastEngine;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            lastBare = RunOne(Side::Bare, layout, WindowSeconds, false);
            lastRest = RunOne(Side::BareRest, layout, WindowSeconds, false);
            lastEngine = RunOne(Side::Engine, layout, WindowSeconds, false);
            bare.push_back(lastBare.speed);
            rest.push_back(lastRest.speed);
            engine.push_back(lastEngine.speed);
        }
    }
    state.counters["bare_sim_per_wall"] = Median(bare);
    state.counters["rest_sim_per_wall"] = Median(rest);
    state.counters["engine_sim_per_wall"] = Median(engine);
    state.counters["ratio_to_bare"] = Median(engine) / Median(bare);
    state.counters["ratio_to_rest_limit"] = Median(engine) / Median(rest);
    state.counters["bare_fallen"] = lastBare.fallen;
    state.counters["rest_fallen"] = lastRest.fallen;
    state.counters["engine_fallen"] = lastEngine.fallen;
}
BENCHMARK(BM_EngineVsBareBullet)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

// Every layout falls as far on the engine as on bare Bullet: the whole fall of 300 dominoes, straight, at
// uneven spacing, round a curve, through S-bends and 0.55 m apart.
void BM_LayoutFalls(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    const Layout layout = Lay(shape, 300);
    Run bare, rest, engine;
    for (auto _ : state) {
        bare = RunOne(Side::Bare, layout, 120.0f, true);
        rest = RunOne(Side::BareRest, layout, 120.0f, true);
        engine = RunOne(Side::Engine, layout, 120.0f, true);
    }
    const bool agree = engine.fallen == bare.fallen && rest.fallen == bare.fallen;
    state.SetLabel(std::string(ShapeNames[state.range(0)]) + (agree ? "" : " (fallen counts differ)"));
    state.counters["bare_fallen"] = bare.fallen;
    state.counters["rest_fallen"] = rest.fallen;
    state.counters["engine_fallen"] = engine.fallen;
    state.counters["ratio_to_rest_limit"] = engine.speed / rest.speed;
}
BENCHMARK(BM_LayoutFalls)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

// The whole fall of a straight chain until every domino is down and asleep, at 1,000 and at 5,000
// dominoes, on the engine and on the fair limit: `growth` is the long chain's simulated seconds per wall
// second over the short one's (1 when a fall costs time in proportion to its length).
void BM_WholeFall(benchmark::State& state) {
    const auto side = state.range(0) ? Side::Engine : Side::BareRest;
    const Layout shortChain = Lay(Shape::Straight, 1000);
    const Layout longChain = Lay(Shape::Straight, 5000);
    Run shortRun, longRun;
    for (auto _ : state) {
        shortRun = RunOne(side, shortChain, 1500.0f, true);
        longRun = RunOne(side, longChain, 1500.0f, true);
    }
    state.SetLabel(side == Side::Engine ? "engine" : "bare_rest");
    state.counters["sim_per_wall_1000"] = shortRun.speed;
    state.counters["sim_per_wall_5000"] = longRun.speed;
    state.counters["growth"] = longRun.speed / shortRun.speed;
    state.counters["simulated_s_5000"] = longRun.simulated;
    state.counters["fallen_5000"] = longRun.fallen;
}
BENCHMARK(BM_WholeFall)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// One fixed step of a scene of 100 sleeping dominoes, through the module as the frame loop calls it, and
// the same step of bare Bullet.
void BM_SleepingSceneStep(benchmark::State& state) {
    SceneChain chain(Lay(Shape::Straight, 100));
    Settle(chain);
    if (!chain.AllAsleep()) state.SkipWithError("the line did not fall asleep");
    const float step = chain.module().physics().Settings().fixedStep;
    for (auto _ : state) chain.module().Simulate(chain.world(), step);
}
BENCHMARK(BM_SleepingSceneStep)->Unit(benchmark::kMicrosecond);

void BM_SleepingBareStep(benchmark::State& state) {
    BareChain chain(Lay(Shape::Straight, 100), false);
    Settle(chain);
    if (!chain.AllAsleep()) state.SkipWithError("the line did not fall asleep");
    for (auto _ : state) chain.Step();
}
BENCHMARK(BM_SleepingBareStep)->Unit(benchmark::kMicrosecond);

}  // namespace
