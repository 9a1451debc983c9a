// The aim line on real ray casts: straight shots, bounces off mirrors, the cast budget, the length budget
// and the list of hit points that becomes the ball's path.
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/ball/RayCastReflection.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

constexpr float kNear = 1e-3f;
const Vector3 kAimFrom{0, 0.5f, 0};
// A 45° mirror of thickness 0.1 centred at z = 5 on the aim's path: struck at z = 5 - 0.05·√2, it sends the
// line towards -x.
const float kReflectingMirrorZ = 5 - 0.05f * std::sqrt(2.0f);

MATCHER_P(Near, expected, "") {
    return glm::distance(arg, expected) <= kNear;
}

std::vector<Vector3> LinePoints(const engine::LineRenderer& line) {
    std::vector<Vector3> points;
    for (int i = 0; i < line.positionCount(); ++i) points.push_back(line.GetPosition(i));
    return points;
}

class AimTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject& object = Begin("Aim", kAimFrom);
        line = &object.AddComponent<engine::LineRenderer>();
        aim = &object.AddComponent<RayCastReflection>();
        object.SetActive(true);
    }

    GameObject& Mirror(const std::string& name, const Vector3& position, float yaw,
                       const std::string& tag = "Mirror") {
        GameObject& object = Begin(name, position, tag);
        object.transform().SetEulerAngles({0, yaw, 0});
        object.AddComponent<engine::BoxCollider>().size = {2, 1, 0.1f};
        return Finish(object, 0);
    }

    RayCastReflection* aim = nullptr;
    engine::LineRenderer* line = nullptr;
};

// One straight cast along +z, against whatever stands (or not) at z = 5.
struct StraightShot {
    const char* what;
    std::string tag;  // of a 0.2-thick wall whose near face is at z = 4.9; empty: no wall
    int layer;
    bool trigger;
    float maxLength;
    bool struck;
};

TEST_F(AimTest, StraightShotsEndAtTheFirstNonMirrorOrAtTheLengthBudget) {
    const StraightShot shots[] = {
        {"nothing ahead", "", 0, false, 100, false},
        {"a plain wall", "Untagged", 0, false, 100, true},
        {"a wall beyond the length budget", "Untagged", 0, false, 4.5f, false},
        {"tags are case-sensitive: \"mirror\" is a wall", "mirror", 0, false, 100, true},
        {"a trigger on the default layer ends the line", "Untagged", 0, true, 100, true},
        {"a trigger on the ignore-raycast layer is seen through", "Untagged",
         engine::Physics::IgnoreRaycastLayer, true, 100, false},
    };
    for (const StraightShot& shot : shots) {
        SCOPED_TRACE(shot.what);
        GameObject* wall = nullptr;
        if (!shot.tag.empty()) {
            wall = &Begin("Wall", {0, 0.5f, 5}, shot.tag);
            wall->SetLayer(shot.layer);
            auto& collider = wall->AddComponent<engine::BoxCollider>();
            collider.size = {4, 1, 0.2f};
            collider.SetTrigger(shot.trigger);
            Finish(*wall, 0);
        }
        aim->maxLength = shot.maxLength;
        aim->Reflections();

        const Vector3 end = shot.struck ? Vector3(0, 0.5f, 4.9f) : kAimFrom + Vector3(0, 0, shot.maxLength);
        EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(end)));
        if (shot.struck) {
            EXPECT_THAT(aim->pos, testing::ElementsAre(Near(end)));
        } else {
            EXPECT_TRUE(aim->pos.empty()) << "a free end never enters the path";
        }
        if (wall) {
            engine::Destroy(*wall);
            Frames(1);
        }
    }
}

TEST_F(AimTest, MirrorThenDominoGivesThreeLinePointsAndTwoPathPoints) {
    Mirror("Mirror", {0, 0.5f, 5}, 45);
    Box("Domino", {-3, 0.5f, kReflectingMirrorZ}, {0.2f, 1, 1}, 0, "Dom");
    aim->Reflections();

    const Vector3 mirrorHit{0, 0.5f, kReflectingMirrorZ};
    const Vector3 dominoHit{-2.9f, 0.5f, kReflectingMirrorZ};
    EXPECT_EQ(aim->nReflections, 2) << "the default";
    EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(mirrorHit), Near(dominoHit)));
    EXPECT_THAT(aim->pos, testing::ElementsAre(Near(mirrorHit), Near(dominoHit)));
}

TEST_F(AimTest, MirrorThenNothingSpendsTheRestOfTheLengthAndKeepsOnlyTheMirrorPoint) {
    Mirror("Mirror", {0, 0.5f, 5}, 45);
    aim->Reflections();

    const Vector3 mirrorHit{0, 0.5f, kReflectingMirrorZ};
    const Vector3 freeEnd = mirrorHit + Vector3(-1, 0, 0) * (100 - kReflectingMirrorZ);
    EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(mirrorHit), Near(freeEnd)));
    EXPECT_THAT(aim->pos, testing::ElementsAre(Near(mirrorHit)));
}

TEST_F(AimTest, TheCastBudgetLimitsHowManyMirrorsTheLineFollows) {
    // Mirror A sends the line to -x, mirror B sends it on to +z, where a wall stands.
    Mirror("A", {0, 0.5f, 5}, 45);
    Mirror("B", {-3, 0.5f, kReflectingMirrorZ}, 45);
    Box("Wall", {-3 + 0.05f * std::sqrt(2.0f), 0.5f, 10.1f}, {4, 1, 0.2f});
    const Vector3 a{0, 0.5f, kReflectingMirrorZ};
    const Vector3 b{-3 + 0.05f * std::sqrt(2.0f), 0.5f, kReflectingMirrorZ};
    const Vector3 wall{b.x, 0.5f, 10};

    aim->nReflections = 2;
    aim->Reflections();
    EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(a), Near(b)));
    EXPECT_THAT(aim->pos, testing::ElementsAre(Near(a), Near(b)));

    aim->nReflections = 3;
    aim->Reflections();
    EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(a), Near(b), Near(wall)));
    EXPECT_THAT(aim->pos, testing::ElementsAre(Near(a), Near(b), Near(wall)));
}

TEST_F(AimTest, ACastCountBelowOneMakesOneCastAndIsWrittenBack) {
    Mirror("Mirror", {0, 0.5f, 5}, 45);
    Box("Domino", {-3, 0.5f, kReflectingMirrorZ}, {0.2f, 1, 1}, 0, "Dom");
    for (int asked : {0, -3}) {
        SCOPED_TRACE(asked);
        aim->nReflections = asked;
        aim->Reflections();
        EXPECT_EQ(aim->nReflections, 1);
        const Vector3 mirrorHit{0, 0.5f, kReflectingMirrorZ};
        EXPECT_THAT(LinePoints(*line), testing::ElementsAre(Near(kAimFrom), Near(mirrorHit)));
        EXPECT_THAT(aim->pos, testing::ElementsAre(Near(mirrorHit)));
    }
}

TEST_F(AimTest, TwoCastsStrikingTheSameSpotLeaveOneEntry) {
    // Two facing mirrors square to the line: it bounces back and forth and strikes the front one's spot
    // twice.
    Mirror("Front", {0, 0.5f, 4.0625f}, 0);
    Mirror("Back", {0, 0.5f, -4.0625f}, 0);
    aim->nReflections = 3;
    aim->maxLength = 64;
    aim->Reflections();

    const std::vector<Vector3> points = LinePoints(*line);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(points[1], points[3]) << "the geometry must give the very same point twice, bit for bit";
    EXPECT_THAT(aim->pos, testing::ElementsAre(Near(points[1]), Near(points[2])));
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// The shipped game scene: whichever way the ball is turned, on a plain level and on one whose mirrors stand
// near the sides, the aim line ends on the board's walls at the farthest and never runs off the board.
TEST_F(GameTest, TheShippedBoardsAimLineNeverLeavesTheBoard) {
    for (const int level : {0, 12}) {
        SCOPED_TRACE(level);
        session->settings().SetInt("current_level", level);
        ASSERT_TRUE(world().scenes().LoadNow("Game"));
        Frames(2);
        GameObject* ball = GameObject::Find("Ball");
        ASSERT_NE(ball, nullptr);
        auto* aim = ball->GetComponent<RayCastReflection>();
        auto* line = ball->GetComponent<engine::LineRenderer>();
        ASSERT_TRUE(aim && line);
        for (int yaw = 0; yaw < 360; yaw += 5) {
            ball->transform().SetEulerAngles({0, float(yaw), 0});
            aim->Reflections();
            for (const Vector3& point : LinePoints(*line)) {
                EXPECT_LE(std::abs(point.x), 4.5f + kNear) << "yaw " << yaw;
                EXPECT_GE(point.z, -4.9f - kNear) << "yaw " << yaw;
                EXPECT_LE(point.z, 8.6f + kNear) << "yaw " << yaw;
            }
        }
    }
}

}  // namespace
}  // namespace gametest
