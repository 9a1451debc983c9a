// The game's core promise: a straight line of dominoes, pushed or struck by the ball, falls completely,
// every time, also when the line is laid a little untidily, with the physics defaults the game runs on.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

constexpr int DominoCount = 100;
constexpr float Spacing = 0.3f;
const Vector3 DominoHalfExtents{0.05f, 0.25f, 0.125f};  // 0.1 x 0.5 x 0.25 m

enum class Start { Push, Ball };

struct ChainRun {
    int fallen = 0;
    int firstStanding = -1;
    float secondsToFall = -1.0f;  // after the start, until the last domino passed 45 degrees
    std::vector<Vector3> finalPositions;
};

// Lays `count` dominoes along +X on a static ground, lets them settle (and fall asleep), starts the line and
// runs for at most `limit` simulated seconds. `jitter` shifts and turns each domino by a random few
// millimetres/degrees.
ChainRun RunChain(Start start, unsigned seed, float jitter, float limit = 25.0f, int count = DominoCount) {
    PhysicsWorld world;
    EXPECT_TRUE(
        world.CreateBody(BoxDesc({count * Spacing / 2, -0.5f, 0}, {count * Spacing, 0.5f, 5})).IsValid());
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<BodyId> dominoes;
    for (int i = 0; i < count; ++i) {
        BodyDesc desc = BoxDesc(
            {i * Spacing + spread(rng) * 0.03f * jitter, DominoHalfExtents.y, spread(rng) * 0.02f * jitter},
            DominoHalfExtents, 1.0f);
        desc.rotation = math::FromEuler({0, spread(rng) * 8.0f * jitter, 0});
        dominoes.push_back(world.CreateBody(desc));
    }
    RunFor(world, 3.0f);
    for (BodyId d : dominoes)
        EXPECT_TRUE(world.IsSleeping(d)) << "the line should be asleep before the start";

    if (start == Start::Push) {
        const Vector3 top = world.GetPosition(dominoes[0]) + Vector3(0, 2 * DominoHalfExtents.y, 0);
        EXPECT_TRUE(world.AddForceAtPosition(dominoes[0], {0.5f, 0, 0}, top, ForceMode::Impulse));
    } else {
        const BodyId ball = world.CreateBody(SphereDesc({-2.0f, 0.25f, 0}, 0.25f, 1.0f));
        EXPECT_TRUE(world.SetLinearVelocity(ball, {8.0f, 0, 0}));
    }

    ChainRun run;
    const int frames = int(limit * 60);
    for (int frame = 1; frame <= frames; ++frame) {
        world.Simulate(1.0f / 60.0f);
        if (frame % 30 != 0) continue;
        run.fallen = 0;
        for (BodyId d : dominoes) run.fallen += TiltDegrees(world.GetRotation(d)) > 45.0f;
        if (run.fallen == count) {
            run.secondsToFall = frame / 60.0f;
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (run.firstStanding < 0 && TiltDegrees(world.GetRotation(dominoes[size_t(i)])) <= 45.0f)
            run.firstStanding = i;
        run.finalPositions.push_back(world.GetPosition(dominoes[size_t(i)]));
    }
    return run;
}

TEST(PhysicsDominoChain, HundredDominoesFallCompletely) {
    struct Case {
        const char* name;
        Start start;
        unsigned seed;
        float jitter;
    };
    const Case cases[] = {
        {"pushed, neat line", Start::Push, 0, 0.0f},     {"ball at 8 m/s, neat line", Start::Ball, 0, 0.0f},
        {"pushed, untidy line 1", Start::Push, 1, 1.0f}, {"ball, untidy line 2", Start::Ball, 2, 1.0f},
        {"ball, untidy line 3", Start::Ball, 3, 1.0f},
    };
    for (const Case& c : cases) {
        const ChainRun run = RunChain(c.start, c.seed, c.jitter);
        EXPECT_EQ(run.fallen, DominoCount) << c.name << ": first one still standing is " << run.firstStanding;
        EXPECT_GT(run.secondsToFall, 5.0f) << c.name << ": a chain takes its time, not a single shove";
    }
}

// The front is never stopped by the rest behind it: a long line, neat or untidy, falls to its last domino.
TEST(PhysicsDominoChain, LongChainFallsToTheEnd) {
    struct Case {
        const char* name;
        Start start;
        unsigned seed;
        float jitter;
    };
    const Case cases[] = {{"pushed, neat line", Start::Push, 0, 0.0f},
                          {"ball, untidy line 4", Start::Ball, 4, 1.0f}};
    constexpr int Long = 600;
    for (const Case& c : cases) {
        const ChainRun run = RunChain(c.start, c.seed, c.jitter, 200.0f, Long);
        EXPECT_EQ(run.fallen, Long) << c.name << ": first one still standing is " << run.firstStanding;
    }
}

// A straight chain of DominoCount dominoes on a floor, settled for 3 s, its first one pushed over.
struct PushedChain {
    PhysicsWorld world;
    std::vector<BodyId> dominoes;

    PushedChain() {
        EXPECT_TRUE(
            world.CreateBody(BoxDesc({DominoCount * Spacing / 2, -0.5f, 0}, {DominoCount * Spacing, 0.5f, 5}))
                .IsValid());
        for (int i = 0; i < DominoCount; ++i)
            dominoes.push_back(
                world.CreateBody(BoxDesc({i * Spacing, DominoHalfExtents.y, 0}, DominoHalfExtents, 1)));
        RunFor(world, 3.0f);
        const Vector3 top = world.GetPosition(dominoes[0]) + Vector3(0, 2 * DominoHalfExtents.y, 0);
        EXPECT_TRUE(world.AddForceAtPosition(dominoes[0], {0.5f, 0, 0}, top, ForceMode::Impulse));
    }

    int Fallen() const {
        int count = 0;
        for (BodyId d : dominoes) count += TiltDegrees(world.GetRotation(d)) > 45.0f;
        return count;
    }
};

// Fallen dominoes lean on each other all the way back to the front; they must rest as soon as they lie
// still, not stay awake as one island with the front, while the front goes on falling to the end.
TEST(PhysicsDominoChain, FallenDominoesRestBehindTheFront) {
    PushedChain chain;
    PhysicsWorld& world = chain.world;
    const std::vector<BodyId>& dominoes = chain.dominoes;
    auto fallen = [&] { return chain.Fallen(); };
    bool checkedWake = false;
    for (int frame = 0; frame < 25 * 60 && fallen() < DominoCount; ++frame) {
        world.Simulate(1.0f / 60.0f);
        if (checkedWake || fallen() < 70) continue;
        checkedWake = true;
        int asleep = 0;
        for (int i = 0; i < 40; ++i) asleep += world.IsSleeping(dominoes[size_t(i)]);
        EXPECT_GE(asleep, 35) << "the wake should rest while the front is at " << fallen();
        EXPECT_FALSE(world.IsSleeping(dominoes[size_t(fallen())])) << "the front must not stop";
    }
    EXPECT_TRUE(checkedWake);
    EXPECT_EQ(fallen(), DominoCount);
}

// Slow motion is not rest: a body sliding slower than the sleep thresholds, or creeping slower still, keeps
// moving while its island moves, as in bare Bullet, and so does the body it slides on.
TEST(PhysicsDominoChain, SlowMotionIsNotRest) {
    struct Case {
        const char* name;
        float speed;  // m/s along the top of the base, below the 0.1 sleep threshold
    };
    const Case cases[] = {{"sliding", 0.08f}, {"creeping", 0.02f}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        EXPECT_TRUE(world.CreateBody(BoxDesc({0, -0.5f, 0}, {5, 0.5f, 5})).IsValid());
        BodyDesc baseDesc = BoxDesc({0, 0.5f, 0}, {1, 0.5f, 1}, 5.0f);
        baseDesc.friction = 0.0f;
        const BodyId base = world.CreateBody(baseDesc);
        BodyDesc slider = BoxDesc({-0.8f, 1.1f, 0}, Vector3(0.1f), 1.0f);
        slider.friction = 0.0f;
        const BodyId block = world.CreateBody(slider);
        // A top spinning on the base keeps the island moving, as a chain's front does.
        BodyDesc topDesc = SphereDesc({0.6f, 1.1f, 0.6f}, 0.1f);
        topDesc.friction = 0.0f;
        const BodyId top = world.CreateBody(topDesc);
        RunFor(world, 0.5f);
        EXPECT_TRUE(world.SetAngularVelocity(top, {0, 5, 0}));
        const float start = world.GetPosition(block).x;
        EXPECT_TRUE(world.SetLinearVelocity(block, {c.speed, 0, 0}));
        RunFor(world, 1.8f);
        EXPECT_NEAR(world.GetPosition(block).x - start, c.speed * 1.8f, 0.01f) << c.name;
        EXPECT_FALSE(world.IsSleeping(block)) << c.name;
        EXPECT_FALSE(world.IsSleeping(base)) << c.name << ": it carries a moving body";
    }
}

TEST(PhysicsDominoChain, SameLineSameOutcome) {
    const ChainRun a = RunChain(Start::Ball, 7, 1.0f, 6.0f);
    const ChainRun b = RunChain(Start::Ball, 7, 1.0f, 6.0f);
    EXPECT_GT(a.fallen, 10);
    EXPECT_EQ(a.fallen, b.fallen);
    EXPECT_EQ(a.finalPositions, b.finalPositions);
}

// Rest turned off in the middle of a fall: the resting wake goes back to Bullet's islands (it wakes with
// the front it leans on) and the front still falls to the end.
TEST(PhysicsDominoChain, RestTurnedOffMidFallWakesTheWake) {
    PushedChain chain;
    PhysicsWorld& world = chain.world;
    const std::vector<BodyId>& dominoes = chain.dominoes;
    auto fallen = [&] { return chain.Fallen(); };
    auto asleepInWake = [&] {
        int asleep = 0;
        for (int i = 0; i < 40; ++i) asleep += world.IsSleeping(dominoes[size_t(i)]);
        return asleep;
    };
    while (fallen() < 60) world.Simulate(1.0f / 60.0f);
    EXPECT_GE(asleepInWake(), 35) << "the wake rests with the defaults";

    world.SetStillSeconds(0.0f);
    EXPECT_EQ(world.Settings().stillSeconds, 0.0f);
    RunFor(world, 0.5f);
    EXPECT_LE(asleepInWake(), 5) << "without rest the wake is one island with the front";
    for (int frame = 0; frame < 30 * 60 && fallen() < DominoCount; ++frame) world.Simulate(1.0f / 60.0f);
    EXPECT_EQ(fallen(), DominoCount);

    engine::LogCapture log;
    world.SetStillSeconds(-1.0f);
    EXPECT_EQ(world.Settings().stillSeconds, 0.0f);
    EXPECT_TRUE(log.Contains("SetStillSeconds"));
}

}  // namespace
}  // namespace engine::test
