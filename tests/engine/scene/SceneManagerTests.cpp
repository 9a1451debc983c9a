// Scene loading: the build list, loads by name and by index at the end of the frame, objects that survive
// loads, the active scene, and failed loads that keep the current scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Keeps its object across scene loads; a second copy (from the next scene) removes itself.
class Persistent : public engine::Component {
public:
    static inline Persistent* instance = nullptr;
    void Awake() override {
        if (instance && instance != this) {
            engine::Destroy(gameObject());
            return;
        }
        instance = this;
        engine::DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

// Asks for a scene load from its Update and reports the active scene in its LateUpdate.
class Loader : public engine::Component {
public:
    std::string scene;
    int index = -1;
    void Update() override {
        if (!scene.empty()) SceneManager::LoadScene(scene);
        if (index >= 0) SceneManager::LoadScene(index);
        scene.clear();
        index = -1;
    }
    void LateUpdate() override { Note("Loader", "in " + SceneManager::ActiveSceneName()); }
};

const bool registeredLoaders =
    engine::Register<Persistent>("Persistent") && engine::Register<Loader>("Loader");

class SceneManagerTest : public WorldTest {
protected:
    SceneManagerTest() { Persistent::instance = nullptr; }
    AssetRootScope assets{AssetDir()};
};

TEST_F(SceneManagerTest, BuildListGivesEachSceneItsIndex) {
    EXPECT_EQ(world.scenes().buildList(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
    EXPECT_EQ(world.scenes().IndexOf("Second"), 1);
    EXPECT_EQ(world.scenes().IndexOf("second"), -1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), -1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
    ASSERT_TRUE(world.scenes().LoadNow("First"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    // A scene outside the build list loads by name with index -1.
    ASSERT_TRUE(world.scenes().LoadNow("Broken") == false);
    ASSERT_TRUE(world.scenes().LoadFileNow(DataDir() / "keeper.json", "keeper"));
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), -1);
}

TEST_F(SceneManagerTest, AnotherBuildListRenumbersTheScenes) {
    world.scenes().UseBuildList("reversed");
    EXPECT_EQ(world.scenes().IndexOf("First"), 1);
    ASSERT_TRUE(world.scenes().LoadNow("Second"));
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    // A list that is not there leaves no scenes to load by index.
    world.scenes().UseBuildList("missing");
    EXPECT_TRUE(world.scenes().buildList().empty());
}

TEST_F(SceneManagerTest, LoadByNameHappensAtTheEndOfTheFrame) {
    ASSERT_TRUE(world.scenes().LoadNow("First"));
    GameObject& loader = Make("Loader");
    loader.AddComponent<Loader>();
    GameObject* music = world.Find("Music");
    ASSERT_NE(music, nullptr);
    Frames(1);
    Take();

    loader.GetComponent<Loader>()->scene = "Second";
    Frames(1);
    // The duplicate Music of the new scene removes itself in Awake and goes at the end of the next frame.
    EXPECT_EQ(Take(), (Strings{"Menu.Update", "Music.Update", "Menu.LateUpdate", "Music.LateUpdate",
                               "Loader.in First", "Menu.OnDisable", "Menu.OnDestroy", "Level.Awake",
                               "Level.OnEnable", "Music2.Awake"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(world.Find("Menu"), nullptr);
    EXPECT_EQ(world.Find("Loader"), nullptr) << "made in the scene, so replaced with it";
    EXPECT_EQ(world.Find("Music"), music) << "marked to survive scene loads";
    EXPECT_NE(world.Find("Level"), nullptr);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"Level.Start", "Music.Update", "Level.Update", "Music.LateUpdate",
                               "Level.LateUpdate", "Music2.OnDestroy"}));
    EXPECT_EQ(world.FindAllWithTag("Untagged"), (std::vector<GameObject*>{music, world.Find("Level")}));
}

TEST_F(SceneManagerTest, LoadByIndexAndSurvivorsOfSeveralLoads) {
    ASSERT_TRUE(world.scenes().LoadNow("Second"));
    GameObject* music = world.Find("Music");
    // A child marked to survive keeps its whole root.
    GameObject& keep = Make("Keep");
    GameObject& keepChild = Make("KeepChild", &keep.transform());
    engine::DontDestroyOnLoad(keepChild);
    for (int index : {0, 1, 0}) {
        SceneManager::LoadScene(index);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), index == 0 ? 1 : 0) << "not before the frame ends";
        Frames(1);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), index);
        EXPECT_EQ(world.Find("Music"), music);
        EXPECT_EQ(world.Find("Keep/KeepChild"), &keepChild);
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_NE(world.Find("Menu"), nullptr);
    EXPECT_EQ(world.Find("Level"), nullptr);
}

TEST_F(SceneManagerTest, FailedLoadsKeepTheCurrentScene) {
    ASSERT_TRUE(world.scenes().LoadNow("First"));
    GameObject* menu = world.Find("Menu");
    Frames(1);
    Take();
    engine::LogCapture log;

    SceneManager::LoadScene(7);
    EXPECT_TRUE(log.Contains("no scene at build index 7", engine::LogLevel::Error));
    SceneManager::LoadScene("Broken");
    Frames(1);
    EXPECT_TRUE(log.Contains("Broken.json", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("NoSuchType", engine::LogLevel::Error));
    SceneManager::LoadScene("Missing");
    Frames(1);
    EXPECT_TRUE(log.Contains("no scene \"Missing\"", engine::LogLevel::Error));

    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_EQ(world.Find("Menu"), menu);
    for (const std::string& call : Take()) {
        EXPECT_EQ(call.find("Early"), std::string::npos) << call;
        EXPECT_EQ(call.find("OnDestroy"), std::string::npos) << call;
    }
}

TEST_F(SceneManagerTest, ASceneTooLargeToReadIsNamedAndTheCurrentSceneStays) {
    ASSERT_TRUE(world.scenes().LoadNow("First"));
    const engine::TemporaryFolder folder("chainshot-scenes");
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::copy_file(AssetDir() / "scenes" / "build.json", folder / "scenes" / "build.json");
    // Five megabytes of a valid scene: over the limit of a text, so it is never read whole nor parsed.
    const std::string scene = "{\"objects\": [" + std::string(5u << 20, ' ') + "]}";
    std::ofstream(folder / "scenes" / "Huge.json") << scene;
    const AssetRootScope huge(folder.path());
    engine::LogCapture log;
    EXPECT_FALSE(world.scenes().LoadNow("Huge"));
    EXPECT_TRUE(log.Contains("scenes/Huge.json is " + std::to_string(scene.size()) +
                                 " bytes, more than the " + std::to_string(engine::kMaxTextAssetBytes),
                             engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("cannot load the scene \"Huge\"", engine::LogLevel::Error));
    EXPECT_FALSE(log.Contains("no scene")) << "the scene is there: it is not called missing";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
}

}  // namespace
}  // namespace scenetest
