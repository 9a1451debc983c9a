// The domino tint on real collisions: struck by another domino, its own material takes the blend of the two
// colours at (time since it started) × speed, clamped to [0, 1].
#include "engine/render/MeshRenderer.h"
#include "game/outcome/Gradient.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so the blend is exact too
const engine::Color kStart{1, 0, 0, 1};
const engine::Color kEnd{0, 0, 1, 0};

// Counts the collisions its object is told of.
struct Touches : engine::Component {
    int count = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++count; }
};

struct Strike {
    float speed;
    float after;  // seconds from its start to the touch
    float blend;
};

class GradientTest : public GameTest {
protected:
    // A domino floating still (no gravity) with its tint; it starts in the next frame.
    Domino::Gradient& TintedDomino(const Vector3& at, float speed) {
        GameObject& object = Begin("Tinted", at, "Dom");
        object.AddComponent<engine::BoxCollider>().size = {0.2f, 1, 0.5f};
        object.AddComponent<engine::MeshRenderer>();
        auto& gradient = object.AddComponent<Domino::Gradient>();
        gradient.speed = speed;
        gradient.startColor = kStart;
        gradient.EndColor = kEnd;
        Finish(object, 1);
        object.GetComponent<engine::Rigidbody>()->useGravity = false;
        return gradient;
    }
};

TEST_F(GradientTest, TheTintIsTheBlendAtTheTimeOfTheTouch) {
    const Strike strikes[] = {{1, 0.25f, 0.25f}, {1, 1, 1}, {1, 2, 1}, {0, 0.5f, 0}, {2, 0.25f, 0.5f}};
    float x = 0;
    for (const Strike& strike : strikes) {
        SCOPED_TRACE(testing::Message() << "speed " << strike.speed << " after " << strike.after);
        x += 5;
        Domino::Gradient& gradient = TintedDomino({x, 2, 0}, strike.speed);
        auto* renderer = gradient.GetComponent<engine::MeshRenderer>();
        Frames(1, kFrame);  // it starts
        Frames(int(strike.after / kFrame) - 1, kFrame);
        // Another domino appears touching it; the contact is reported in the next frame's physics step.
        Box("Striker", {x + 0.15f, 2, 0}, {0.2f, 1, 0.5f}, 0, "Dom");
        Frames(1, kFrame);
        ASSERT_TRUE(renderer->hasOwnMaterial());
        const engine::Color got = renderer->material().color();
        const float t = strike.blend;
        EXPECT_FLOAT_EQ(got.r, kStart.r + (kEnd.r - kStart.r) * t);
        EXPECT_FLOAT_EQ(got.g, kStart.g + (kEnd.g - kStart.g) * t);
        EXPECT_FLOAT_EQ(got.b, kStart.b + (kEnd.b - kStart.b) * t);
        EXPECT_FLOAT_EQ(got.a, kStart.a + (kEnd.a - kStart.a) * t);
    }
}

TEST_F(GradientTest, TouchesByAnythingButADominoLeaveTheMaterialAlone) {
    Domino::Gradient& gradient = TintedDomino({0, 2, 0}, 1);
    auto& touches = gradient.gameObject().AddComponent<Touches>();
    Frames(2, kFrame);
    Box("Wall", {0.15f, 2, 0}, {0.2f, 1, 0.5f}, 0, "Untagged");
    Frames(2, kFrame);
    ASSERT_EQ(touches.count, 1);
    EXPECT_FALSE(gradient.GetComponent<engine::MeshRenderer>()->hasOwnMaterial());
}

}  // namespace
}  // namespace gametest
