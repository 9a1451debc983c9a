// One live instance per kit manager type, through real scene loads: the surviving instance keeps the slot,
// a copy in a later scene destroys itself, and a destroyed instance reads as absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "kit/manager/GameConfig.h"

namespace {

using engine::GameObject;
using Tamber::Manager::GameConfig;

// Checks that a single GameConfig holds the instance slot while scenes come and go. Scene writes a
// small scene file whose canvas name and prop carry the scene's name, so a test can tell which
// file a value or object came from, and RootsNamed counts what is left in the world. Destroyed
// objects go only when a frame runs, so the tests step the world before they count.
class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() { world.MakeCurrent(); }
    ~SingletonTest() override {}

    // A scene holding a GameConfig whose main canvas name tells which scene it came from, and a prop.
    std::filesystem::path Scene(const std::string& name) {
        const std::filesystem::path file = folder / (name + ".json");
        // The quotes around the name sit at the ends of the raw strings, so a name containing a
        // quote or a backslash would break the JSON.
        std::ofstream(file) << R"({"objects": [
            {"name": "Config", "components": [{"type": "Tamber.Manager.GameConfig",
                                               "fields": {"mainCanvasName": ")"
                            << name << R"(", "gameSceneIndex": 7}}]},
            {"name": "Prop )"
                            << name << R"("}
        ]})";
        return file;
    }
    int RootsNamed(const std::string& name) const {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of matching root objects.
        for (const GameObject* root : world.roots()) n += root->name() == name;
        return n;
    }

    engine::TemporaryFolder scratch_{"chainshot-kit"};
    std::filesystem::path folder = scratch_.path();
    engine::World world;
};

TEST_F(SingletonTest, ACopyInALaterSceneDestroysItselfAndTheFirstKeepsTheSlot) {
    ASSERT_TRUE(world.scenes().LoadFileNow(Scene("First"), "First"));
    // Held as a Ref across the scene loads and compared with the slot after each one.
    const engine::Ref<GameConfig> first = GameConfig::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mainCanvasName, "First");
    EXPECT_EQ(first->gameSceneIndex, 7) << "the scene's values override the defaults";
    world.Frame(1 / 60.0f);

    // Two later scenes, so the slot is also tested after one copy has already come and gone.
    for (const char* later : {"Second", "Third"}) {
        SCOPED_TRACE(later);
        ASSERT_TRUE(world.scenes().LoadFileNow(Scene(later), later));
        EXPECT_TRUE(GameConfig::IsInstanceExists()) << "while the copy waits for its end";
        EXPECT_EQ(GameConfig::instance(), first.get());
        // This frame removes the copy that came with the scene.
        world.Frame(1 / 60.0f);
        EXPECT_TRUE(GameConfig::IsInstanceExists());
        EXPECT_EQ(GameConfig::instance(), first.get()) << "the destroyed copy did not clear the slot";
        // One is left: the first survived the change of scene and the copy did not.
        EXPECT_EQ(RootsNamed("Config"), 1);
        // The copy's own canvas name, such as Second, must not be carried over to the surviving
        // instance.
        EXPECT_EQ(first->mainCanvasName, "First");
        EXPECT_EQ(RootsNamed("Prop First"), 0) << "the rest of the first scene is gone";
        EXPECT_EQ(RootsNamed(std::string("Prop ") + later), 1);
    }
}

TEST_F(SingletonTest, AfterTheOnlyInstanceIsDestroyedTheSlotIsEmptyAndANewOneMayTakeIt) {
    GameObject& object = world.CreateObject("Config");
    GameConfig& config = object.AddComponent<GameConfig>();
    EXPECT_EQ(GameConfig::instance(), &config);
    // These are the defaults with no scene involved; gameSceneIndex is 1 here, against the 7 that
    // the scene files set.
    EXPECT_EQ(config.mainCanvasName, "Main");
    EXPECT_FALSE(config.showCategory);
    EXPECT_EQ(config.categoryCanvasName, "Category");
    EXPECT_FALSE(config.showList);
    EXPECT_EQ(config.listCanvasName, "List");
    EXPECT_EQ(config.mainSceneIndex, 0);
    EXPECT_EQ(config.gameSceneIndex, 1);
    EXPECT_EQ(config.loadingSceneIndex, 2);

    engine::Destroy(object);
    // The destruction is completed in this frame, and only then is the slot expected to be empty.
    world.Frame(1 / 60.0f);
    EXPECT_FALSE(GameConfig::IsInstanceExists());
    EXPECT_EQ(GameConfig::instance(), nullptr);

    GameConfig& next = world.CreateObject("Config").AddComponent<GameConfig>();
    EXPECT_EQ(GameConfig::instance(), &next);
    // Gives the new instance the chance to remove itself as a copy would, so the count below
    // proves that it was accepted.
    world.Frame(1 / 60.0f);
    EXPECT_EQ(RootsNamed("Config"), 1) << "a new instance is not a duplicate";
}

}  // namespace
