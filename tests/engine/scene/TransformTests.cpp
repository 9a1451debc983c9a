// Placement rules: left-handed axes, Euler order and read-back, nested parents, re-parenting, sibling
// order and paths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

// Written as a macro so that a failure points at the calling line. Each argument is pasted in
// several times and evaluated again for the failure message, so pass expressions without side
// effects. It does no wrapping of angles; AngleGap is there for comparisons across the 0/360 seam.
#define EXPECT_VEC_NEAR(a, b)                                                                      \
    EXPECT_TRUE(math::Near((a), (b), 1e-4f)) << "got (" << (a).x << ", " << (a).y << ", " << (a).z \
                                             << ") want (" << (b).x << ", " << (b).y << ", " << (b).z << ")"

// Shortest distance between two angles in degrees, from 0 to 180. The plain difference is first
// reduced below 360, then the shorter way round is taken: 359.999 and 0.001 differ by 359.998,
// which gives about 0.002.
float AngleGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(EulerRules, TurnsVectorsLeftHandedInZThenXThenYOrder) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // The last three rows fix the order, because swapping the two turns gives another vector. For
    // {90, 90, 0} the pitch leaves +X alone and the yaw takes it to -Z; yaw first would make it -Z
    // and the pitch would then lift it to +Y.
    const Case cases[] = {
        {{0, 90, 0}, math::Forward, {1, 0, 0}},  // yaw right: forward turns to the right
        {{0, -90, 0}, math::Forward, {-1, 0, 0}}, {{90, 0, 0}, math::Forward, {0, -1, 0}},  // pitch down
        {{0, 0, 90}, math::Right, {0, 1, 0}},                                               // roll
        {{90, 90, 0}, math::Right, {0, 0, -1}},                                             // X before Y
        {{0, 90, 90}, math::Right, {0, 1, 0}},                                              // Z before Y
        {{90, 0, 90}, math::Right, {0, 0, 1}},                                              // Z before X
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        EXPECT_VEC_NEAR(math::FromEuler(c.euler) * c.input, c.expected);
    }
}

TEST(EulerRules, ReadBackGivesAnglesInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Pitch beyond 90 has an equal turn with the pitch mirrored and yaw and roll moved by 180:
    // -100 with yaw 30 becomes -80, read as 280, with yaw 210 and roll 180. Straight up or down,
    // yaw and roll turn about the same axis, so only their combination survives: 30 - 20 = 10
    // looking down, 30 + 20 = 50 looking up.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{370, 400, 725}, {10, 40, 5}},
        {{45, 720, -360}, {45, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{-0.001f, 0, 0}, {359.999f, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch beyond 90 comes back as the equal turn
        {{-100, 30, 0}, {280, 210, 180}},
        {{80, 200, 300}, {80, 200, 300}},
        {{90, 30, 0}, {90, 30, 0}},   // straight down
        {{270, 0, 0}, {270, 0, 0}},   // straight up
        {{90, 30, 20}, {90, 10, 0}},  // straight down: roll folds into yaw
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << c.in.x << " " << c.in.y << " " << c.in.z);
        const Vector3 back = math::ToEuler(math::FromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range is checked apart from the expected value, since AngleGap would accept 360
            // or a small negative number in place of 0. The upper bound is strict: adding 360 to a
            // tiny negative float can round to exactly 360.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            EXPECT_LT(AngleGap(back[i], c.out[i]), 2e-3f) << "axis " << i << " got " << back[i];
        }
        // Checks the turn itself, so a read-back is held to the input and not just to the table's
        // chosen spelling of it.
        EXPECT_TRUE(math::SameRotation(math::FromEuler(back), math::FromEuler(c.in)));
    }
}

// A heading read back decides where a moving mirror swings, so it must be the same to the last bit on every
// processor: at these yaws the C library's float atan2 gives x86-64 and arm64 different last bits.
TEST(EulerRules, ReadBackIsTheSameToTheLastBitOnEveryProcessor) {
    struct Case {
        float yaw, back;
    };
    // Hexadecimal literals spell out the exact bits of each float, with no decimal rounding in
    // between.
    const Case cases[] = {
        {2.8707f, 0x1.6f731ap+1f},
        {3.2825f, 0x1.a428f8p+1f},
        {3.3548f, 0x1.ad6a16p+1f},
        {3.6251f, 0x1.d00346p+1f},
    };
    for (const Case& c : cases) {
        // Exact equality is intended here; a tolerance would hide the differing last bit this test
        // looks for.
        EXPECT_EQ(math::ToEuler(math::FromEuler({0, c.yaw, 0})).y, c.back) << "yaw " << c.yaw;
    }
}

class TransformTest : public WorldTest {};

TEST_F(TransformTest, EulerAnglesOfATransformReadBackWrapped) {
    engine::Transform& t = Make("T").transform();
    // With no parent, local and world angles must agree: -30 wraps to 330 and 400 to 40.
    t.SetLocalEulerAngles({-30, 400, 0});
    EXPECT_VEC_NEAR(t.localEulerAngles(), Vector3(330, 40, 0));
    EXPECT_VEC_NEAR(t.eulerAngles(), Vector3(330, 40, 0));
    t.SetEulerAngles({0, 90, 0});
    EXPECT_VEC_NEAR(t.forward(), Vector3(1, 0, 0));
    EXPECT_VEC_NEAR(t.right(), Vector3(0, 0, -1));
    EXPECT_VEC_NEAR(t.up(), Vector3(0, 1, 0));
}

TEST_F(TransformTest, WorldPlacementComposesThroughNestedParents) {
    engine::Transform& parent = Make("Parent").transform();
    engine::Transform& child = Make("Child", &parent).transform();
    engine::Transform& grandchild = Make("Grandchild", &child).transform();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale(Vector3(2));
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalEulerAngles({0, 90, 0});
    grandchild.SetLocalPosition({0, 0, 1});
    grandchild.SetLocalScale(Vector3(0.5f));

    // The parent's yaw turns the child's +X into -Z, doubled by its scale.
    EXPECT_VEC_NEAR(child.position(), Vector3(1, 2, 1));
    // Yaws about the same axis add up, 90 + 90, while the scales multiply down the chain: 2 * 1
    // for the child and 2 * 1 * 0.5 for the grandchild.
    EXPECT_VEC_NEAR(child.eulerAngles(), Vector3(0, 180, 0));
    EXPECT_VEC_NEAR(child.lossyScale(), Vector3(2));
    // Grandchild: forward of a 180° yaw is -Z; two units because of the parent's scale.
    EXPECT_VEC_NEAR(grandchild.position(), Vector3(1, 2, -1));
    EXPECT_VEC_NEAR(grandchild.lossyScale(), Vector3(1));
    EXPECT_VEC_NEAR(grandchild.forward(), Vector3(0, 0, -1));

    // Setting the world placement sets the local one that gives it.
    grandchild.SetPosition({5, 2, 1});
    EXPECT_VEC_NEAR(grandchild.position(), Vector3(5, 2, 1));
    // The offset from the child is (4, 0, 0); undoing its 180° yaw gives (-4, 0, 0), and dividing
    // by its world scale of 2 gives (-2, 0, 0).
    EXPECT_VEC_NEAR(grandchild.localPosition(), Vector3(-2, 0, 0));
    grandchild.SetRotation(math::FromEuler({0, 45, 0}));
    EXPECT_VEC_NEAR(grandchild.eulerAngles(), Vector3(0, 45, 0));
    // 45 - 180 is -135, which reads back as 225.
    EXPECT_VEC_NEAR(grandchild.localEulerAngles(), Vector3(0, 225, 0));

    const Vector3 point(0.3f, -2, 7);
    // The point has three different coordinates, so a swapped axis or a missed offset in either
    // direction would show.
    EXPECT_VEC_NEAR(grandchild.InverseTransformPoint(grandchild.TransformPoint(point)), point);
    EXPECT_VEC_NEAR(child.TransformPoint({0, 0, 0}), child.position());
    EXPECT_VEC_NEAR(child.InverseTransformDirection(child.TransformDirection(math::Up)), math::Up);
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
    engine::Transform& t = Make("T").transform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 2});  // own forward is world +X
    EXPECT_VEC_NEAR(t.position(), Vector3(2, 0, 0));
    // World space ignores the object's yaw, so this adds to Z where the default, own-space call
    // above moved along X.
    t.Translate({0, 0, 1}, engine::Space::World);
    EXPECT_VEC_NEAR(t.position(), Vector3(2, 0, 1));
    t.Rotate({0, 90, 0});
    EXPECT_VEC_NEAR(t.forward(), Vector3(0, 0, -1));
    // The argument is a point, not a direction: seen from (2, 0, 1) it lies straight along +Z.
    t.LookAt({2, 0, 11});
    EXPECT_VEC_NEAR(t.forward(), Vector3(0, 0, 1));
    EXPECT_VEC_NEAR(t.up(), Vector3(0, 1, 0));
    t.LookAt({12, 0, 1});
    EXPECT_VEC_NEAR(t.forward(), Vector3(1, 0, 0));
    EXPECT_VEC_NEAR(t.eulerAngles(), Vector3(0, 90, 0));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    for (bool worldStays : {true, false}) {
        SCOPED_TRACE(worldStays ? "world placement stays" : "local placement stays");
        engine::Transform& parent = Make("Parent").transform();
        parent.SetPosition({10, 0, 0});
        parent.SetEulerAngles({0, 90, 0});
        parent.SetLocalScale(Vector3(2));
        engine::Transform& item = Make("Item").transform();
        item.SetPosition({1, 2, 3});
        item.SetEulerAngles({0, 30, 0});
        item.SetLocalScale(Vector3(3));

        // Keeping the world placement means new local values, such as a local scale of 3 / 2 =
        // 1.5. Keeping the local one moves the item: (1, 2, 3) doubled and yawed by 90 is (6, 4,
        // -2), which lands at (16, 4, -2) after the parent's offset.
        item.SetParent(&parent, worldStays);
        ASSERT_EQ(item.parent(), &parent);
        if (worldStays) {
            EXPECT_VEC_NEAR(item.position(), Vector3(1, 2, 3));
            EXPECT_VEC_NEAR(item.eulerAngles(), Vector3(0, 30, 0));
            EXPECT_VEC_NEAR(item.lossyScale(), Vector3(3));
        } else {
            EXPECT_VEC_NEAR(item.localPosition(), Vector3(1, 2, 3));
            EXPECT_VEC_NEAR(item.localEulerAngles(), Vector3(0, 30, 0));
            EXPECT_VEC_NEAR(item.localScale(), Vector3(3));
            EXPECT_VEC_NEAR(item.position(), parent.TransformPoint({1, 2, 3}));
        }
        // And back to the root.
        const Vector3 before = item.position();
        // Both passes leave the parent with world placement kept, and the item must rejoin the
        // roots at the end of the list.
        item.SetParent(nullptr, true);
        EXPECT_EQ(item.parent(), nullptr);
        EXPECT_VEC_NEAR(item.position(), before);
        EXPECT_EQ(world.roots().back(), &item.gameObject());
    }
}

TEST_F(TransformTest, SetParentRefusesLoops) {
    engine::Transform& a = Make("A").transform();
    engine::Transform& b = Make("B", &a).transform();
    // Hanging an object under its own child, or under itself, would make a ring with no root. Both
    // calls must leave the hierarchy as it was.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(b.IsChildOf(a));
    EXPECT_FALSE(a.IsChildOf(b));
    EXPECT_EQ(&b.root(), &a);
}

TEST_F(TransformTest, SiblingOrder) {
    engine::Transform& parent = Make("Parent").transform();
    engine::Transform& a = Make("A", &parent).transform();
    engine::Transform& b = Make("B", &parent).transform();
    engine::Transform& c = Make("C", &parent).transform();
    // Reads the live child list on every call; the one-letter names make the result spell the
    // order.
    auto order = [&] {
        std::string names;
        for (int i = 0; i < parent.childCount(); ++i) names += parent.GetChild(i)->gameObject().name();
        return names;
    };
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(order(), "CAB");
    c.SetAsLastSibling();
    EXPECT_EQ(order(), "ABC");
    // The index counts places after the move: with A taken out, BC remains, and A at place 1 gives
    // BAC.
    a.SetSiblingIndex(1);
    EXPECT_EQ(order(), "BAC");
    // An index past the end is clamped to the last place, whereas GetChild below answers an index
    // out of range with null.
    a.SetSiblingIndex(99);
    EXPECT_EQ(order(), "BCA");
    EXPECT_EQ(parent.GetChild(3), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);
    // A new child comes last; one that leaves closes the gap.
    b.SetParent(nullptr);
    EXPECT_EQ(order(), "CA");
    b.SetParent(&parent);
    EXPECT_EQ(order(), "CAB");

    // Root objects keep an order too.
    engine::GameObject& r1 = Make("R1");
    engine::GameObject& r2 = Make("R2");
    // Compared relative to each other, so other root objects, such as Parent, don't matter.
    EXPECT_EQ(r2.transform().GetSiblingIndex(), r1.transform().GetSiblingIndex() + 1);
    r2.transform().SetAsFirstSibling();
    EXPECT_EQ(world.roots().front(), &r2);
    EXPECT_EQ(r2.transform().GetSiblingIndex(), 0);
    r2.transform().SetAsLastSibling();
    EXPECT_EQ(world.roots().back(), &r2);
}

TEST_F(TransformTest, FindByNameOrPathAmongChildren) {
    engine::Transform& root = Make("Root").transform();
    engine::Transform& panel = Make("Panel", &root).transform();
    engine::Transform& button = Make("Button", &panel).transform();
    engine::Transform& hidden = Make("Hidden", &panel).transform();
    // Made inactive to show that Find doesn't filter by active state.
    hidden.gameObject().SetActive(false);

    EXPECT_EQ(root.Find("Panel"), &panel);
    EXPECT_EQ(root.Find("Panel/Button"), &button);
    // The search starts below the transform it is called on, so the same button has a shorter path
    // from the panel.
    EXPECT_EQ(panel.Find("Button"), &button);
    EXPECT_EQ(root.Find("Panel/Hidden"), &hidden);  // a transform path sees inactive children
    EXPECT_EQ(root.Find("Button"), nullptr);        // not a direct child
    EXPECT_EQ(root.Find("Panel/Nothing"), nullptr);
    // Names match case-sensitively, and the empty path below finds nothing rather than the
    // transform itself.
    EXPECT_EQ(root.Find("panel"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
}

}  // namespace
}  // namespace scenetest
