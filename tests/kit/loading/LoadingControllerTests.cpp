// The loading screen: the promoted app's cover with its entrance, the bar and percentage filled over
// maxDuration of game time, and scene 0 loaded only once that time is strictly over.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/platform/Application.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/web/WebModule.h"
#include "kit/loading/LoadingController.h"
#include "kit/spread/SpreadManager.h"
#include "kit/utils/TamberWebRequest.h"
#include "tests/support/HttpTestServer.h"

namespace {

using Tamber::Loading::LoadingController;

// Percent stands at the root, outside the Canvas, so that it can be kept alone when the scene
// goes. Top starts at 300 and Bar at -200, away from the -250 and 0 where the slides end, and
// maxDuration of 5 makes a quarter second worth 5%.
constexpr const char* kScene = R"({"objects": [
  {"name": "Percent", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Top", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 300]}}]},
    {"name": "Cover", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -200]}},
                                   {"type": "Slider"}]}]},
  {"name": "Loading", "components": [{"type": "Tamber.Loading.LoadingController", "fields": {
    "topObject": {"object": "Canvas/Top", "component": "RectTransform"},
    "coverImage": {"object": "Canvas/Cover", "component": "Image"},
    "progressSlider": {"object": "Canvas/Bar", "component": "Slider"},
    "progressText": {"object": "Percent", "component": "Text"},
    "maxDuration": 5}}]}
]})";

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() {
        // Scene 0 is found under this root, while the persistent path is a temporary folder, so
        // pictures cached by one test are not there for the next.
        engine::Assets::SetRoot(std::filesystem::path(CHAINSHOT_TEST_DIR) / "kit/loading/data/assets");
        engine::Application::SetPersistentDataPath(folder.string());
        world.MakeCurrent();
        world.AddModule(web);
    }

    // Loads the loading scene; the percentage label survives the scene change so it can be read after.
    void Load() {
        const std::filesystem::path file = folder / "Loading.json";
        std::ofstream(file) << kScene;
        ASSERT_TRUE(world.scenes().LoadFileNow(file, "Loading"));
        engine::GameObject* percent = engine::GameObject::Find("Percent");
        engine::DontDestroyOnLoad(*percent);
        text = percent->GetComponent<engine::Text>();
        // The pointers are looked up anew on each load because those from an earlier load belong
        // to a scene that has been replaced.
        loading = engine::GameObject::Find("Loading")->GetComponent<LoadingController>();
        cover = engine::GameObject::Find("Canvas/Cover")->GetComponent<engine::Image>();
        slider = engine::GameObject::Find("Canvas/Bar")->GetComponent<engine::Slider>();
        // transform() gives the base type. The cast succeeds because the scene gives both objects
        // a RectTransform, and would leave a null pointer otherwise.
        top = dynamic_cast<engine::RectTransform*>(&engine::GameObject::Find("Canvas/Top")->transform());
        bar = dynamic_cast<engine::RectTransform*>(&slider->transform());
    }
    // A promotion manager whose record's covers are already in the image cache.
    void AddManager(bool withRecord) {
        // The file name matches the last part of converZhUrl, which is how the cached picture is
        // found. Its odd size of 6 by 9 lets a test recognise it.
        EXPECT_TRUE(engine::Texture(6, 9).WritePng(folder / "cover_zh.png"));
        // The optional is spelled out because a bare string literal would convert to bool and pick
        // this same overload again, calling itself without end.
        AddManager(withRecord ? std::optional<std::string>(
                                    R"({"iconUrl":"http://h/i.png","converZhUrl":"http://h/cover_zh.png"})")
                              : std::nullopt);
    }
    // A manager with this built-in record (none when nullopt).
    void AddManager(std::optional<std::string> record) {
        engine::GameObject& object = world.CreateObject("SpreadManager");
        // The object stays inactive until both texts are set, so the manager does not start
        // working without them.
        object.SetActive(false);
        auto& manager = object.AddComponent<Tamber::Spread::SpreadManager>();
        manager.marketInfoFile = std::make_shared<engine::TextAsset>(
            engine::TextAsset{"market", R"({"marketId":"m","marketPackage":"p"})"});
        if (record)
            manager.spreadConfigFile =
                std::make_shared<engine::TextAsset>(engine::TextAsset{"record", std::move(*record)});
        object.SetActive(true);
    }
    // The default step of 0.25 is exact in binary, so twenty of them add up to exactly 5 and the
    // timer can be compared without a tolerance.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }

    engine::TemporaryFolder scratch_{"chainshot-loading"};
    std::filesystem::path folder = scratch_.path();
    engine::WebModule web;
    // Declared after the web module and the folder, so it is destroyed before them, while the
    // module it was given still exists.
    engine::World world;
    // These point into the loaded scene and own nothing. Once scene 0 has replaced it only text
    // may still be used, since its object was kept across the change.
    LoadingController* loading = nullptr;
    engine::Text* text = nullptr;
    engine::Image* cover = nullptr;
    engine::Slider* slider = nullptr;
    engine::RectTransform* top = nullptr;
    engine::RectTransform* bar = nullptr;
};

TEST_F(LoadingTest, TheBarFillsOverMaxDurationAndSceneZeroLoadsStrictlyAfterIt) {
    Load();
    Frames(1);
    EXPECT_EQ(text->text, "5%");
    EXPECT_FLOAT_EQ(slider->value, 0.05f);
    // Twenty frames of 0.25 s reach exactly 5 s: the bar is full, but the load waits for the timer
    // to go past maxDuration.
    Frames(19);
    EXPECT_EQ(loading->timer(), 5.0f);
    EXPECT_EQ(text->text, "100%");
    EXPECT_EQ(slider->value, 1);
    EXPECT_FALSE(loading->isDone());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading") << "not yet: the end is strict";

    // The timer is now 5.25 s, and 5.25 / 5 gives 105%. The slider is not read here because it
    // went away with its scene.
    Frames(1);
    EXPECT_EQ(text->text, "105%") << "the text is not clamped";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "First");
    EXPECT_NE(engine::GameObject::Find("FirstMarker"), nullptr);
    Frames(3);
    EXPECT_EQ(text->text, "105%") << "done once: nothing runs after the load";
}

TEST_F(LoadingTest, AStoppedClockFreezesTheBarButNotTheEntrance) {
    Load();
    engine::Time::SetTimeScale(0);
    // These 40 frames are 10 s of unscaled time, twice maxDuration, so a bar that ignored the time
    // scale would have loaded scene 0 by now.
    Frames(40);
    EXPECT_EQ(text->text, "0%");
    EXPECT_EQ(slider->value, 0);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
    EXPECT_EQ(cover->transform().localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(top->anchoredPosition.y, -250) << "slid in after the cover's entrance, on unscaled time";
    EXPECT_EQ(bar->anchoredPosition.y, 0);
}

TEST_F(LoadingTest, TheSlidesStartOnlyWhenTheCoverHasPoppedIn) {
    Load();
    Frames(1, 0.05f);
    EXPECT_GT(cover->transform().localScale().x, 0.5f) << "the cover pops in from half size";
    EXPECT_LT(cover->transform().localScale().x, 1);
    Frames(6, 0.05f);  // 0.35 s: the pop ends in this frame
    EXPECT_EQ(top->anchoredPosition.y, 300);
    // These frames end 0.25 s after the pop, in the middle of the slide, so the position must lie
    // strictly between start and end. Ten more are enough to finish it.
    Frames(5, 0.05f);
    EXPECT_LT(top->anchoredPosition.y, 300);
    EXPECT_GT(top->anchoredPosition.y, -250);
    Frames(10, 0.05f);
    EXPECT_EQ(top->anchoredPosition.y, -250);
    EXPECT_EQ(bar->anchoredPosition.y, 0);
}

TEST_F(LoadingTest, TheCoverComesFromThePromotionWhenThereIsOne) {
    const engine::Sprite scenePicture = engine::Sprite::Of(std::make_shared<engine::Texture>(2, 2));
    struct Case {
        const char* what;
        bool manager;
        bool record;
    };
    // The world is shared by the cases, so the one without a manager comes first, before
    // AddManager has put one there.
    for (const Case c :
         {Case{"no manager", false, false}, Case{"no record", true, false}, Case{"a record", true, true}}) {
        Load();
        if (c.manager) AddManager(c.record);
        // The picture is set before the first frame, because that is when the controller decides
        // whether to replace it.
        cover->sprite = scenePicture;
        Frames(1);
        if (!c.manager) {
            EXPECT_EQ(cover->sprite.texture, scenePicture.texture) << c.what << ": the scene's picture stays";
        } else if (!c.record) {
            // A manager without a record still takes over the cover and leaves it blank, unlike a
            // missing manager, which leaves it alone.
            EXPECT_FALSE(cover->sprite) << c.what;
        } else {
            ASSERT_TRUE(cover->sprite) << c.what;
            EXPECT_EQ(cover->sprite.pixelRect(), (engine::Rect{0, 0, 6, 9})) << c.what;
        }
    }
}

TEST_F(LoadingTest, OnAFirstStartWithAWebCoverTheScenePictureShowsUntilTheCoverArrives) {
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(engine::Texture(7, 3).WritePng(folder / "served.png"));
    std::ifstream in(folder / "served.png", std::ios::binary);
    server.Set("/img/cover_zh.png", 200,
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), 150);
    Load();
    // The web helper is created before the manager, which needs it to fetch a cover that is not
    // yet cached.
    world.CreateObject("TamberWebRequest").AddComponent<Tamber::Utils::TamberWebRequest>();
    AddManager(R"({"iconUrl":")" + server.Url("/img/icon.png") + R"(","converZhUrl":")" +
               server.Url("/img/cover_zh.png") + R"("})");
    const engine::Sprite scenePicture = engine::Sprite::Of(std::make_shared<engine::Texture>(2, 2));
    cover->sprite = scenePicture;
    Frames(1, 0.01f);
    EXPECT_EQ(cover->sprite.texture, scenePicture.texture) << "the scene's picture, never a blank";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cover->sprite.texture == scenePicture.texture && std::chrono::steady_clock::now() < deadline) {
        // The server answers in real time, so the loop sleeps between frames. Steps of 0.01 s
        // leave about 500 frames before maxDuration is over, and the cover has to arrive within
        // them for the loading scene still to be active at the end.
        Frames(1, 0.01f);
        usleep(1000);
    }
    ASSERT_TRUE(cover->sprite);
    EXPECT_EQ(cover->sprite.pixelRect(), (engine::Rect{0, 0, 7, 3}))
        << "the cover shows as soon as it is cached";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
}

}  // namespace
