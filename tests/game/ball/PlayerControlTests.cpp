// The ball from press to stop on real physics: aiming shows the line, the release launches the ball along the
// hit points, a domino or the obstacle tag stops it, and the ball timer runs from the release.
#include "engine/render/ParticleSystem.h"
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

// Half of the mirror's 0.1 thickness is 0.05, and a face turned by 45° cuts the z axis 0.05·√2 ≈
// 0.0707 before the centre, so the strike is at about z = 4.9293. The reflected line leaves along
// -x at that same z, which is why the domino below is centred on it.
constexpr float kMirrorZ = 5 - 0.05f * 1.41421356f;  // where a 45° mirror centred at z = 5 meets the line

// No frame is run here, so the ball is still exactly where it was made. The halves are exact in
// binary floating point, so the inclusive limit is tested without rounding. The last case fails on
// the diagonal: √(0.4² + 0.4²) ≈ 0.566, although neither axis exceeds 0.5, and it shows that
// height counts too.
TEST_F(BallTest, APointCountsAsReachedWithinHalfAUnitInclusive) {
    Ball ball = MakeBall({1, 0.5f, 2});
    ball.body->SetKinematic(true);
    const struct {
        Vector3 offset;
        bool reached;
    } cases[] = {{{0, 0, 0}, true},
                 {{0, 0, 0.5f}, true},
                 {{-0.5f, 0, 0}, true},
                 {{0, 0, 0.5001f}, false},
                 {{0.4f, 0.4f, 0}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ball.control->ReachedGivenPoint(Vector3(1, 0.5f, 2) + c.offset), c.reached)
            << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
    }
}

TEST_F(BallTest, AimingDrawsTheLineAndTheReleaseLaunchesTheBallToTheWallPoint) {
    Detector& detector = Referee();
    Ball ball = MakeBall();
    Box("Wall", {0, 0.5f, 5}, {4, 1, 0.2f});
    // The near face of a 0.2 deep wall centred at z = 5 is at 4.9; the height is that of the
    // ball's centre, since the aim line runs level.
    const Vector3 wallPoint{0, 0.35f, 4.9f};
    Frames(1);

    // Pointer events are applied at the next frame, so a frame has to follow before the state is
    // read.
    Press();
    Frames(1);
    EXPECT_TRUE(ball.control->Aiming());
    ASSERT_EQ(ball.line->positionCount(), 2);
    EXPECT_LT(glm::distance(ball.line->GetPosition(1), wallPoint), 1e-3f);
    ASSERT_EQ(ball.aim->pos.size(), 1u);
    Frames(10);
    EXPECT_LT(glm::length(ball.flatVelocity()), 1e-3f) << "aiming does not move the ball";
    EXPECT_FALSE(ball.control->Launched());
    EXPECT_FALSE(detector.ballTest);

    Release();
    Frames(1);
    EXPECT_FALSE(ball.control->Aiming());
    EXPECT_FALSE(ball.line->enabled()) << "the aim line disappears at launch";
    EXPECT_TRUE(ball.control->Launched());
    EXPECT_TRUE(detector.ballTest) << "the ball timer starts at the release";
    EXPECT_GT(Heading(ball.flatVelocity()).z, 0.99f) << "path following begins in the release frame";
    EXPECT_NEAR(glm::length(ball.flatVelocity()), 8.0f, 0.3f);

    // The point counts as reached after about 4.4 units, 0.55 s at speed 8. The ball then rests
    // against the wall with its centre about 0.35 from the face, inside the 0.5 limit, and the two
    // second ball timer has not yet run out.
    Run(1.5f);
    EXPECT_EQ(ball.control->currentPosition(), 1) << "the wall point was reached";
    EXPECT_LE(glm::distance(ball.position(), wallPoint), 0.5f);
    EXPECT_EQ(ball.control->speed, 8.0f) << "a plain wall stops nothing";
    EXPECT_EQ(ball.body->mass(), 1.0f);

    // Past the last point the controller writes no velocity: physics alone moves the ball.
    ball.body->SetVelocity({-3, 0, 0});
    Frames(1);
    EXPECT_LT(ball.flatVelocity().x, -2.0f);
}

TEST_F(BallTest, MirrorThenDominoTurnsAtTheMirrorPointAndStopsDeadOnTheDomino) {
    SoundPlayer();
    Referee();
    Ball ball = MakeBall();
    ball.control->hitClip = Clip("hit", 0.3);
    // The spark starts high above the lane, so finding it at the mirror point, and later beside
    // the ball, shows that it was moved there.
    GameObject& spark = Begin("Spark", {0, 5, 0});
    ball.control->hitParticle = &spark.AddComponent<engine::ParticleSystem>();
    Finish(spark, 0);
    Mirror("Mirror", {0, 0.5f, 5}, 45);
    // The mass makes the domino a dynamic body. Its face towards the mirror is at x = -2.9, the
    // second point of the path.
    GameObject& domino = Box("Domino", {-3, 0.5f, kMirrorZ}, {0.2f, 1, 1}, 1, "Dom");
    Frames(1);

    Shoot();
    ASSERT_EQ(ball.aim->pos.size(), 2u);
    EXPECT_GT(Heading(ball.flatVelocity()).z, 0.99f) << "first towards the mirror point";

    bool turned = false;
    for (int frame = 0; frame < 120 && ball.control->speed > 0; ++frame) {
        Frames(1);
        // The flag limits these checks to the first frame seen after the index moves to 1, while
        // the ball is still close to the mirror point.
        if (ball.control->currentPosition() == 1 && !turned && ball.control->speed > 0) {
            turned = true;
            // The reach of 0.5 plus one frame of travel at speed 8, 8/60 ≈ 0.133, as the ball may
            // move on within the frame in which the index changes.
            EXPECT_LE(glm::distance(ball.position(), ball.aim->pos[0]), 0.5f + 8 / 60.0f);
            EXPECT_LT(Heading(ball.flatVelocity()).x, -0.9f) << "then towards the domino point";
            EXPECT_TRUE(spark.GetComponent<engine::ParticleSystem>()->isPlaying());
            EXPECT_EQ(spark.transform().position(), ball.aim->pos[0])
                << "a spark where it strikes the mirror";
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(ball.control->speed, 0.0f) << "the domino stops the ball";
    EXPECT_FLOAT_EQ(ball.body->mass(), 0.1f);
    ASSERT_EQ(SoundCount("hit"), 1);
    // A line without a pitch gives -1, which fails the lower bound below.
    const float pitch = PitchOf(sounds.back());
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.0f);
    auto* particle = spark.GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(particle->isPlaying());
    EXPECT_LT(glm::distance(spark.transform().position(), ball.position()), 0.5f)
        << "the spark plays where they touched";
    EXPECT_LT(domino.transform().position().x, -2.9f) << "the domino was struck, not passed";
}

TEST_F(BallTest, OnlyTheObstacleTagWithTheBacktickStopsTheBall) {
    // One lane per tag; the one pointer launches every ball at once.
    const char* tags[] = {"Obstacle`", "Obstacle", "obstacle`", "Obstacle``"};
    SoundPlayer();
    Referee();
    std::vector<Ball> balls;
    for (int lane = 0; lane < 4; ++lane) {
        // Lanes at x = -6, -2, 2 and 6 with blocks 2 wide leave gaps of 2, so a ball meets just
        // the block of its own lane.
        const float x = -6.0f + 4.0f * float(lane);
        balls.push_back(MakeBall({x, 0.35f, 0}));
        // With a clip set on these balls, the silence checked at the end cannot come from a
        // missing one.
        balls.back().control->hitClip = Clip("hit", 0.3);
        Box(std::string("Block ") + tags[lane], {x, 0.5f, 3}, {2, 1, 0.3f}, 0, tags[lane]);
    }
    Frames(1);
    Shoot();
    Run(1.0f);
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(tags[lane]);
        const bool stops = lane == 0;
        EXPECT_EQ(balls[lane].control->speed, stops ? 0.0f : 8.0f);
        EXPECT_FLOAT_EQ(balls[lane].body->mass(), stops ? 0.1f : 1.0f);
    }
    EXPECT_EQ(SoundCount("hit"), 0) << "only a domino plays the hit sound";
}

TEST_F(BallTest, NothingAheadGivesNoPathNoMotionAndTheBallTimerLoses) {
    Detector& detector = Referee();
    Ball ball = MakeBall();
    // The referee must exist before this line, since it creates the GameUI that the instance
    // refers to.
    auto* ui = GameUI::instance.get();
    EventCounter lost(Tamber::Manager::GameEvent::GameLose, [ui] { return ui->gameLose; });
    Frames(1);

    Shoot();
    EXPECT_TRUE(ball.aim->pos.empty());
    EXPECT_EQ(ball.line->positionCount(), 2) << "the ball and the free end";
    // 1.9 s and then 0.2 s more bracket the two second limit: no loss yet at the first check, one
    // at the second.
    Run(1.9f);
    EXPECT_LT(glm::length(ball.flatVelocity()), 1e-3f);
    EXPECT_EQ(lost.count, 0);
    Run(0.2f);
    EXPECT_EQ(lost.count, 1);
    EXPECT_TRUE(ui->gameLose);
    EXPECT_FALSE(detector.ballTest);
    Run(1.0f);
    EXPECT_EQ(lost.count, 1) << "lost once";
}

TEST_F(BallTest, ASecondReleaseCarriesOnTheBallTimer) {
    Detector& detector = Referee();
    MakeBall();
    auto* ui = GameUI::instance.get();
    EventCounter lost(Tamber::Manager::GameEvent::GameLose, [ui] { return ui->gameLose; });
    Frames(1);

    Shoot();
    Run(1.0f);
    Shoot();
    EXPECT_TRUE(detector.ballTest);
    // About one second of the two is left; the tolerance allows a frame either way in when the
    // countdown starts. A refilled timer would read close to 2 and fail.
    EXPECT_NEAR(detector.balltime, 1.0f - 1 / 60.0f, 0.02f) << "not refilled";
    // 1.05 s outlasts the roughly 0.98 s left, but not a timer refilled by the second release.
    Run(1.05f);
    EXPECT_EQ(lost.count, 1) << "lost two seconds after the first release";
}

TEST_F(BallTest, ABallAlreadyAtItsFirstPointHeadsOnAtOnceOrNotAtAll) {
    Referee();
    {
        SCOPED_TRACE("a wall within reach and nothing after it");
        Ball ball = MakeBall({0, 0.2f, 0}, 0.2f);
        // The wall's near face is at z = 0.55 - 0.1 = 0.45, within the 0.5 reach of a ball at z =
        // 0, while the radius of 0.2 keeps the two from touching.
        GameObject& wall = Box("Wall", {0, 0.5f, 0.55f}, {2, 1, 0.2f});
        Frames(1);
        Shoot();
        EXPECT_EQ(ball.control->currentPosition(), 1);
        EXPECT_LT(glm::length(ball.flatVelocity()), 1e-3f) << "no velocity from the controller";
        // The next ball is made in the same place, and this wall's face is at the z where the next
        // mirror is to be struck, so both must go first.
        engine::Destroy(*ball.object);
        engine::Destroy(wall);
        Frames(1);
    }
    {
        SCOPED_TRACE("a mirror within reach, then a domino");
        Ball ball = MakeBall({0, 0.2f, 0}, 0.2f);
        Mirror("Mirror", {0, 0.5f, 0.45f + 0.05f * 1.41421356f}, 45);
        Box("Domino", {-3, 0.5f, 0.45f}, {0.2f, 1, 1}, 1, "Dom");
        Frames(1);
        Shoot();
        EXPECT_EQ(ball.control->currentPosition(), 1);
        ASSERT_EQ(ball.aim->pos.size(), 2u);
        Vector3 towards = ball.aim->pos[1] - ball.position();
        // The ball's velocity is compared without its vertical part, so the direction is flattened
        // as well. It runs from the ball, not from the mirror point: about (-2.9, 0.45) in x and
        // z. A heading of plain -x would give a dot product near 0.988 and fail.
        towards.y = 0;
        EXPECT_GT(glm::dot(Heading(ball.flatVelocity()), glm::normalize(towards)), 0.999f)
            << "straight for the domino point, in the release frame";
    }
}

TEST_F(BallTest, OnceLaunchedNeitherTheAimNorThePathFollowsTheFinger) {
    Detector& detector = Referee();
    Ball ball = MakeBall();
    ball.input->speed = 360;  // a quarter of the screen turns it by 90°
    Box("Ahead", {0, 0.5f, 12}, {4, 1, 0.2f});
    // A long wall to the right gives an aim turned by 90° something to hit, so a path that
    // followed the finger would differ from the first.
    Box("Right", {6, 0.5f, 0}, {0.2f, 1, 40});
    Frames(1);
    Shoot();
    // The ball has covered about 2 of its 11.9 units, so the second press comes in mid-flight.
    Run(0.25f);
    ASSERT_GT(Heading(ball.flatVelocity()).z, 0.99f);
    const float ballTimeLeft = detector.balltime;
    // A copy, so that later changes to the controller's path would show in the comparisons below.
    const std::vector<Vector3> path = ball.control->path();
    ASSERT_EQ(path.size(), 1u);
    EXPECT_NEAR(path[0].z, 11.9f, 1e-3f);

    Press(0.5f);
    Frames(1);
    Move(0.75f);
    Frames(2);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0, 1e-3f) << "the aim stays";
    EXPECT_FALSE(ball.control->Aiming());
    Release(0.75f);
    Frames(2);
    EXPECT_EQ(ball.control->path(), path);
    EXPECT_GT(Heading(ball.flatVelocity()).z, 0.99f) << "the ball keeps its course";
    EXPECT_FALSE(ball.line->enabled());
    EXPECT_LT(detector.balltime, ballTimeLeft) << "the ball timer was neither restarted nor refilled";

    ball.aim->Reflections();  // a scene event recomputing the aim changes the launched path neither
    EXPECT_EQ(ball.control->path(), path);
}

}  // namespace
}  // namespace gametest
