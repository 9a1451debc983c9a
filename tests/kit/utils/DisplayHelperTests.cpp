// The display helpers: a render target the pixel size of an interface image, remade after each size
// change, and the white/black switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "kit/utils/BlackSwitcher.h"
#include "kit/utils/RenderTextureConsumer.h"

namespace {

using Tamber::Utils::RenderTextureConsumer;

// The scene for both helpers, whose starting states are the opposite of what the tests expect
// later: the camera is disabled, the picture and White are inactive, and Black is active. Picture
// stays inactive so that a test chooses when its consumer starts. The order of the root objects
// matters, because the switch is reached as the third root. Sizes have fractions so that the cut
// to whole pixels can be seen.
constexpr const char* kScene = R"({"objects": [
  {"name": "Offscreen", "components": [{"type": "Camera", "enabled": false}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
     {"type": "CanvasScaler", "fields": {"uiScaleMode": "ConstantPixelSize", "scaleFactor": 2}}],
   "children": [{"name": "Picture", "active": false, "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": [100.6, 50.2]}},
     {"type": "RawImage"},
     {"type": "Tamber.Utils.RenderTextureConsumer", "fields": {"m_OffscreenCam": {"object": "Offscreen",
        "component": "Camera"}}}]}]},
  {"name": "Switch", "active": false, "components": [{"type": "Tamber.Utils.BlackSwitcher",
     "fields": {"white": {"object": "White"}, "black": {"object": "Black"}}}]},
  {"name": "White", "active": false},
  {"name": "Black"}
]})";

class DisplayHelperTest : public ::testing::Test {
protected:
    DisplayHelperTest() {
        // The world is made current before anything is loaded, since GameObject::Find is called
        // without naming a world.
        world.MakeCurrent();
        const std::filesystem::path file = folder / "Display.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the scene is read from it.
        std::ofstream(file) << kScene;
        EXPECT_TRUE(world.scenes().LoadFileNow(file, "Display"));
    }
    // The default step of 0.01 s equals the delay after which the target is made, so two frames
    // are enough to get past it.
    void Frames(int n, float dt = 1.0f / 100) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // Inactive objects are not found by name: reach the picture through its canvas.
    engine::GameObject& Picture() {
        return engine::GameObject::Find("Canvas")->transform().GetChild(0)->gameObject();
    }

    engine::TemporaryFolder folder{"chainshot-display"};
    engine::World world;
};

TEST_F(DisplayHelperTest, TheTargetHasTheImagesPixelSizeAndFollowsItsChanges) {
    engine::GameObject& picture = Picture();
    auto* camera = engine::GameObject::Find("Offscreen")->GetComponent<engine::Camera>();
    picture.SetActive(true);
    auto* consumer = picture.GetComponent<RenderTextureConsumer>();
    EXPECT_EQ(consumer->currentTexture(), nullptr) << "the target is made 0.01 s later";
    // 0.02 s in all, which covers the 0.01 s wait.
    Frames(2);
    ASSERT_NE(consumer->currentTexture(), nullptr);
    // 100.6 * 2 = 201.2 becomes 201, and the height 50.2 * 2 = 100.4 becomes 100.
    EXPECT_EQ(consumer->currentTexture()->width(), 201) << "100.6 units at scale 2, cut to whole pixels";
    EXPECT_EQ(consumer->currentTexture()->height(), 100);
    EXPECT_TRUE(consumer->currentTexture()->isRenderTarget());
    // The camera must draw into the very texture that the image shows, so pointers are compared
    // and not sizes.
    EXPECT_EQ(camera->targetTexture, consumer->currentTexture());
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(picture.GetComponent<engine::RawImage>()->texture, consumer->currentTexture());

    auto* rect = dynamic_cast<engine::RectTransform*>(&picture.transform());
    rect->sizeDelta = {40, 30};
    // The size is assigned directly to the field, so the test itself calls the method that reports
    // a size change.
    consumer->OnRectTransformDimensionsChange();
    EXPECT_EQ(consumer->currentTexture(), nullptr) << "a size change drops the old target at once";
    EXPECT_EQ(camera->targetTexture, nullptr);
    Frames(2);
    ASSERT_NE(consumer->currentTexture(), nullptr);
    // 40 units at scale 2.
    EXPECT_EQ(consumer->currentTexture()->width(), 80);

    picture.SetActive(false);
    EXPECT_EQ(consumer->currentTexture(), nullptr);
    EXPECT_FALSE(camera->enabled()) << "disabling switches the camera off";
}

TEST_F(DisplayHelperTest, TheSwitcherShowsWhiteAndHidesBlackWhenEnabled) {
    engine::GameObject* black = engine::GameObject::Find("Black");
    ASSERT_NE(black, nullptr);
    // Find skips inactive objects, so a null result here shows that White starts hidden, and a
    // found one below that it was switched on.
    EXPECT_EQ(engine::GameObject::Find("White"), nullptr);
    // The switch is inactive too and so cannot be found by name, which leaves its place among the
    // scene's roots: Offscreen 0, Canvas 1, Switch 2.
    world.roots()[2]->SetActive(true);  // the switch's object
    EXPECT_FALSE(black->activeSelf());
    EXPECT_NE(engine::GameObject::Find("White"), nullptr);
}

}  // namespace
