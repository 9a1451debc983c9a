// The moving mirror on real ray casts: it slides along its rail and swings on its period while the player
// aims, the aim line and the path follow it, and it holds still from the release, so the moment of the
// release decides where the ball goes.
#include "engine/core/Log.h"
#include "game/props/MovingMirror.h"
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

constexpr float kSixtieth = 1 / 60.0f;

class MovingMirrorTest : public BallTest {
protected:
    // A 45° mirror at z = 5 over the ball's line that slides 1.5 either way along x every 2 s; straight
    // ahead of the ball it sends the line to a domino at x = -3.
    MovingMirror& Slider(float phase = 0) {
        GameObject& object = Begin("Mirror", {0, 0.35f, 5}, "Mirror");
        object.transform().SetEulerAngles({0, 45, 0});
        object.AddComponent<engine::BoxCollider>().size = {2, 1, 0.1f};
        MovingMirror& mirror = object.AddComponent<MovingMirror>();
        mirror.travel = {1.5f, 0, 0};
        mirror.period = 2;
        mirror.phase = phase;
        Finish(object, 1, true);
        return mirror;
    }
    static float X(const MovingMirror& m) { return m.transform().position().x; }
};

TEST_F(MovingMirrorTest, ItSlidesAndSwingsToAndFroOnItsPeriod) {
    MovingMirror& mirror = Slider();
    mirror.swing = 20;
    Frames(1, kSixtieth);
    EXPECT_NEAR(X(mirror), 1.5f * std::sin(2 * 3.14159265f * kSixtieth / 2), 1e-4f);
    Frames(29, kSixtieth);  // a quarter period: the + end, turned the most
    EXPECT_NEAR(X(mirror), 1.5f, 1e-3f);
    EXPECT_NEAR(mirror.transform().eulerAngles().y, 65.0f, 0.05f);
    Frames(60, kSixtieth);  // three quarters: the - end
    EXPECT_NEAR(X(mirror), -1.5f, 1e-3f);
    EXPECT_NEAR(mirror.transform().eulerAngles().y, 25.0f, 0.05f);
    EXPECT_EQ(mirror.transform().position().z, 5.0f) << "only along its travel";

    MovingMirror& late = Slider(0.25f);
    Frames(1, kSixtieth);
    EXPECT_NEAR(X(late), 1.5f, 3e-3f) << "a quarter of a period in at the start: at the + end";
}

TEST_F(MovingMirrorTest, TheReleaseMomentDecidesTheRouteAndTheMirrorHoldsFromThen) {
    const struct {
        int aimedFrames;  // frames from the level's start to the release
        bool viaMirror;
    } cases[] = {{0, true}, {30, false}, {60, true}, {90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aimedFrames);
        TearDown();
        SetUp();
        Referee();
        Ball ball = MakeBall();
        MovingMirror& mirror = Slider();
        GameObject& domino = Box("Domino", {-3, 0.5f, 4.93f}, {0.2f, 1, 1}, 1, "Dom");
        Frames(c.aimedFrames, kSixtieth);
        Shoot();
        const float heldAt = X(mirror);
        EXPECT_EQ(ball.aim->pos.size(), c.viaMirror ? 2u : 0u) << "mirror then domino, or nothing ahead";
        Run(1.5f);
        EXPECT_EQ(X(mirror), heldAt) << "it holds still once the ball is on its way";
        EXPECT_EQ(domino.transform().position().x < -3.05f || ball.control->speed == 0, c.viaMirror)
            << "the ball reaches the domino only through the mirror";
    }
}

TEST_F(MovingMirrorTest, ANonPositivePeriodIsReportedAndTheMirrorStaysPut) {
    engine::LogCapture log;
    MovingMirror& mirror = Slider();
    mirror.period = 0;
    Frames(10, kSixtieth);
    EXPECT_EQ(X(mirror), 0.0f);
    EXPECT_TRUE(log.Contains("MovingMirror: Mirror has a period of 0"));
}

}  // namespace
}  // namespace gametest
