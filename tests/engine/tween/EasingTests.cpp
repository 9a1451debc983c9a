// Easing curves: exact ends, known midpoints, the in/out mirror, and names for scene files.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

namespace engine {
namespace {

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    for (Ease ease : AllEases) {
        SCOPED_TRACE(EaseName(ease));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 7.0f), 1.0f);
        // NaN fails every ordered comparison, so a clamp made only of "below 0" and "above 1"
        // checks would let it through. The curve must answer 0 instead.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
    }
}

TEST(Easing, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // In-out curves are sampled at 0.25 because at 0.5 they would all give 0.5: InOutQuad gives 2
    // * 0.25² = 0.125. OutBounce is made of several parabolas, and its samples at 0.2, 0.5 and 0.9
    // land on three different ones; at 0.2 it is 7.5625 * 0.04 = 0.3025.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // Every in-out curve is half way at the middle.
    for (Ease ease :
         {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine,
          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        // This is where the two halves of the formula meet, so a wrong scale or offset in the half
        // used here shows up as a jump.
        EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-5f) << EaseName(ease);
    }
}

TEST(Easing, BackAndElasticLeaveTheUnitRange) {
    float lowestInBack = 1, highestOutBack = 0;
    // The ends are skipped since they are fixed at 0 and 1. Steps of 0.01 are fine enough to hit
    // the extremes: InBack is lowest near t = 0.42, and OutBack is highest at the mirrored 0.58.
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        lowestInBack = std::min(lowestInBack, Evaluate(Ease::InBack, t));
        highestOutBack = std::max(highestOutBack, Evaluate(Ease::OutBack, t));
    }
    // The 1.70158 overshoot is chosen to give a 10% swing.
    EXPECT_NEAR(lowestInBack, -0.1f, 0.002f);
    EXPECT_NEAR(highestOutBack, 1.1f, 0.002f);
    // The result must not be clamped to 0..1 the way the input is, or these swings would be cut
    // flat.
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

// Each In curve is its Out curve turned half a turn, and every InOut curve is point-symmetric about
// the middle; a slip in one branch of a formula breaks one of these.
TEST(Easing, InOutAndInOutCurvesMirrorEachOther) {
    struct Family {
        Ease in, out, inOut;
    };
    const Family families[] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(EaseName(f.in));
        // In(t) must equal 1 - Out(1 - t): InQuad(0.25) = 0.0625 and OutQuad(0.75) = 0.9375. For
        // the in-out curve, i and 20 - i compare the same two points from either side, and i = 10
        // checks the middle against itself.
        for (int i = 1; i < 20; ++i) {
            const float t = i / 20.0f;
            EXPECT_NEAR(Evaluate(f.in, t), 1 - Evaluate(f.out, 1 - t), 1e-4f) << "t=" << t;
            EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 1e-4f) << "t=" << t;
        }
    }
}

TEST(Easing, NamesReadBackAndAcceptSceneFileSpellings) {
    for (Ease ease : AllEases) {
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease) << EaseName(ease);
        // The "ease" prefix is optional for every curve, so both spellings must lead to the same
        // value.
        EXPECT_EQ(EaseFromName("ease" + std::string(EaseName(ease))), ease) << EaseName(ease);
    }
    EXPECT_EQ(EaseFromName("easeOutQuad"), Ease::OutQuad);
    EXPECT_EQ(EaseFromName("linear"), Ease::Linear);
    // Letter case, hyphens and underscores make no difference to the match.
    EXPECT_EQ(EaseFromName("EASEINOUTBOUNCE"), Ease::InOutBounce);
    EXPECT_EQ(EaseFromName("ease-in-out-sine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("out_back"), Ease::OutBack);
    // The whole name has to match: "OutQuadratic" begins with a valid name but is refused, and so
    // are a bare prefix and a direction with no curve. Failure is an empty optional, not a default
    // curve, so the caller can tell a typo from a real choice.
    for (const char* bad : {"", "ease", "easeOutQuadx", "OutQuadratic", "bogus", "InOut"}) {
        EXPECT_EQ(EaseFromName(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace engine
