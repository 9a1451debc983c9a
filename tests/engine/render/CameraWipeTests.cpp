// The camera wipe headless: when the cover opens and closes on unscaled time, which scene-bound events it
// raises and when, and how a cover that starts closing half open behaves.
#include <gtest/gtest.h>

#include "engine/reflect/Registry.h"
#include "engine/render/CameraWipe.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::RenderWorldTest;

// "Cover" holds the wipe; its events switch off "InFlag" and "OutFlag", so the scene binding is what runs.
std::string WipeScene(float inDuration, float outDuration) {
    return R"({"objects": [
      {"name": "InFlag"}, {"name": "OutFlag"},
      {"name": "Cover", "components": [{"type": "CameraWipe", "fields": {
        "inColor": [0, 0, 0, 1], "outColor": [1, 1, 1, 1], "style": "Fade",
        "inDuration": )" +
           std::to_string(inDuration) + R"(, "outDuration": )" + std::to_string(outDuration) + R"(,
        "onInComplete": [{"target": "InFlag", "component": "GameObject", "method": "SetActive", "argument": false}],
        "onOutComplete": [{"target": "OutFlag", "component": "GameObject", "method": "SetActive", "argument": false}]
      }}]}
    ]})";
}

class CameraWipeTest : public RenderWorldTest {
protected:
    void Load(float inDuration, float outDuration) {
        ASSERT_TRUE(LoadScene(WipeScene(inDuration, outDuration)));
        wipe = world.Find("Cover")->GetComponent<CameraWipe>();
        ASSERT_NE(wipe, nullptr);
        wipe->onInComplete.AddListener([this] { ++inEvents; });
        wipe->onOutComplete.AddListener([this] { ++outEvents; });
    }
    bool InFlagOn() const { return world.Find("InFlag") != nullptr; }
    bool OutFlagOn() const { return world.Find("OutFlag") != nullptr; }
    // StartOut through the registry, as a button's event would call it.
    void CallStartOut() {
        const MethodInfo* method = Registry::Find("CameraWipe")->FindMethod("StartOut");
        ASSERT_NE(method, nullptr);
        method->call(*wipe, Argument{});
    }

    CameraWipe* wipe = nullptr;
    int inEvents = 0;
    int outEvents = 0;
};

TEST_F(CameraWipeTest, OpensOverItsDurationFromTheFirstFrameAndRaisesOnInCompleteOnce) {
    Load(0.5f, 0.25f);
    // Frame 1 (t = 0.1) shows the full cover; each 0.1 s opens a fifth of it.
    const float expected[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (float coverage : expected) {
        Frames(1, 0.1f);
        EXPECT_NEAR(wipe->coverage(), coverage, 1e-4f) << "at t=" << Time::unscaledTime();
        EXPECT_EQ(wipe->phase(), CameraWipe::Phase::In);
        EXPECT_EQ(inEvents, 0);
        EXPECT_TRUE(InFlagOn());
    }
    Frames(1, 0.1f);  // t = 0.6: half a second after the first frame
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Open);
    EXPECT_EQ(wipe->coverage(), 0.0f);
    EXPECT_EQ(inEvents, 1);
    EXPECT_FALSE(InFlagOn()) << "the scene-bound binding ran";
    Frames(10, 0.1f);
    EXPECT_EQ(inEvents, 1);
    EXPECT_EQ(outEvents, 0);
    EXPECT_TRUE(OutFlagOn());
}

TEST_F(CameraWipeTest, RunsOnUnscaledTimeSoAStoppedGameStillTransitions) {
    Load(0.5f, 0.2f);
    Time::SetTimeScale(0);
    Frames(6, 0.1f);
    EXPECT_EQ(inEvents, 1);
    CallStartOut();
    Frames(2, 0.1f);
    EXPECT_EQ(outEvents, 1);
}

TEST_F(CameraWipeTest, StartOutCoversInOutColourAndRaisesOnOutCompleteOnTime) {
    Load(0.2f, 0.4f);
    Frames(3, 0.1f);
    ASSERT_EQ(wipe->phase(), CameraWipe::Phase::Open);
    CallStartOut();  // at t = 0.3
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Out);
    EXPECT_EQ(wipe->coverage(), 0.0f);
    EXPECT_EQ(wipe->color(), (Color{1, 1, 1, 1}));
    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float coverage : expected) {
        Frames(1, 0.1f);
        EXPECT_NEAR(wipe->coverage(), coverage, 1e-4f);
        EXPECT_EQ(outEvents, 0);
    }
    Frames(1, 0.1f);  // t = 0.7: 0.4 s after StartOut
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Covered);
    EXPECT_EQ(wipe->coverage(), 1.0f);
    EXPECT_EQ(outEvents, 1);
    EXPECT_FALSE(OutFlagOn());

    // Covered stays covered: a second StartOut neither reopens nor raises again.
    CallStartOut();
    Frames(5, 0.1f);
    EXPECT_EQ(wipe->coverage(), 1.0f);
    EXPECT_EQ(outEvents, 1);
    EXPECT_EQ(inEvents, 1);
}

TEST_F(CameraWipeTest, StartOutWhileOpeningClosesFromWhereTheCoverIs) {
    Load(1.0f, 1.0f);
    Frames(6, 0.1f);  // half open
    ASSERT_NEAR(wipe->coverage(), 0.5f, 1e-4f);
    CallStartOut();
    EXPECT_NEAR(wipe->coverage(), 0.5f, 1e-4f) << "no jump when the direction turns";
    // The remaining half is covered in half the out time.
    Frames(4, 0.1f);
    EXPECT_NEAR(wipe->coverage(), 0.9f, 1e-4f);
    Frames(1, 0.1f);
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Covered);
    EXPECT_EQ(outEvents, 1);
    EXPECT_EQ(inEvents, 0) << "the cover never finished opening";
    EXPECT_TRUE(InFlagOn());
}

TEST_F(CameraWipeTest, ZeroDurationsAreImmediate) {
    Load(0.0f, 0.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Open);
    EXPECT_EQ(inEvents, 1);
    CallStartOut();
    EXPECT_EQ(wipe->phase(), CameraWipe::Phase::Covered);
    EXPECT_EQ(outEvents, 1);
}

TEST_F(CameraWipeTest, AWipeOnAnInactiveObjectWaitsUntilItIsActive) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Cover", "active": false, "components": [
        {"type": "CameraWipe", "fields": {"inDuration": 0.3}}]}]})"));
    GameObject* cover = nullptr;
    for (GameObject* root : world.roots()) {
        if (root->name() == "Cover") cover = root;
    }
    ASSERT_NE(cover, nullptr);
    auto* wipe = cover->GetComponent<CameraWipe>();
    int raised = 0;
    wipe->onInComplete.AddListener([&] { ++raised; });
    Frames(10, 0.1f);
    EXPECT_EQ(raised, 0);
    cover->SetActive(true);
    Frames(3, 0.1f);
    EXPECT_EQ(raised, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace engine
