// The short aim line: a level's AimLegs draws only the first legs of the aim line, while the ball still
// follows every bounce of the path; without the rule, or once it goes, every leg shows.
#include "game/props/AimLegs.h"
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

class AimLegsTest : public BallTest {
protected:
    // Straight ahead to a 45° mirror at z = 5, over to a second one at x = -3 that sends the line back along
    // -z, to a domino at z = 1.
    void TwoBounces() {
        Mirror("Mirror", {0, 0.35f, 5}, 45);
        Mirror("Mirror (1)", {-3, 0.35f, 5}, -45);
        Box("Domino", {-3, 0.5f, 1}, {1, 1, 0.2f}, 1, "Dom");
    }
    AimLegs& Rule(int legs) {
        GameObject& level = Begin("Level", {0, 0, 0});
        AimLegs& rule = level.AddComponent<AimLegs>();
        rule.legs = legs;
        Finish(level, 0);
        return rule;
    }
};

TEST_F(AimLegsTest, TheLineShowsTheFirstLegsAndTheBallFollowsThemAll) {
    Referee();
    Ball ball = MakeBall();
    TwoBounces();
    const struct {
        int legs;  // -1: no rule in the level
        int points;
    } cases[] = {{-1, 4}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {5, 4}};
    AimLegs* rule = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legs);
        if (c.legs >= 0 && !rule) rule = &Rule(c.legs);
        if (rule) rule->legs = c.legs;
        ball.aim->nReflections = 3;
        Frames(1);
        ball.aim->Reflections();
        EXPECT_EQ(ball.line->positionCount(), c.points);
        EXPECT_EQ(ball.aim->pos.size(), 3u) << "the path keeps every bounce";
    }
}

TEST_F(AimLegsTest, OneLegShownTheBallStillBouncesTwiceToTheDomino) {
    Referee();
    Ball ball = MakeBall();
    ball.aim->nReflections = 3;
    TwoBounces();
    Rule(1);
    Frames(1);
    Shoot();
    for (int frame = 0; frame < 180 && ball.control->speed > 0; ++frame) Frames(1);
    EXPECT_EQ(ball.control->speed, 0.0f) << "it reached the domino";
    EXPECT_LT(ball.position().x, -2.5f);
    EXPECT_LT(ball.position().z, 3.0f);
}

TEST_F(AimLegsTest, TheWholeLineComesBackWhenTheRuleGoes) {
    Ball ball = MakeBall();
    TwoBounces();
    AimLegs& rule = Rule(1);
    Frames(1);
    EXPECT_EQ(ball.aim->shownLegs, 1);
    rule.gameObject().SetActive(false);
    EXPECT_EQ(ball.aim->shownLegs, 0);
}

}  // namespace
}  // namespace gametest
