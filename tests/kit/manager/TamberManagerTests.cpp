// The kit manager at start-up (Android calls, screen, ads, launch counter across runs), its settings asset,
// its debug log gate, and the stored-settings wrappers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/bridge/AdsManager.h"
#include "kit/manager/TamberManager.h"
#include "kit/utils/StoredSettingsManager.h"
#include "tests/kit/bridge/ActivityRecorder.h"

namespace {

using Tamber::Manager::TamberManager;
using Tamber::Manager::TamberSettings;

const char* kConfig = R"({"version":3,"adsDatas":[]})";
const std::string kPlayTimes = std::string(TamberManager::PREF_KEY_PLAY_TIMES);

// The call as the recorder writes it, with the inner quotes unescaped and the count as a quoted
// string: 1 gives "value":"1".
std::string PlayTimesEvent(int n) {
    return "customEvent(\"playTimes\", \"{\"eventData\":[{\"key\":\"playTimes\",\"value\":\"" +
           std::to_string(n) + "\"}]}\")";
}

// A temporary folder holding the settings file; each Run is one launch of the app with its own world.
class KitStartTest : public ::testing::Test {
protected:
    KitStartTest() { engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting); }
    ~KitStartTest() override {
        engine::StoredSettings::SetCurrent(nullptr);
        settings.reset();
        engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
        TamberManager::enableDebug = false;
    }

    void OpenSettings() {
        // The assignment below destroys any store still open, so that store must stop being the
        // current one first.
        engine::StoredSettings::SetCurrent(nullptr);
        settings = engine::StoredSettings::Open(folder / "settings.db");
        engine::StoredSettings::SetCurrent(settings.get());
    }
    // Closes the store after a flush, as the app does when it stops.
    void CloseSettings() {
        engine::StoredSettings::SetCurrent(nullptr);
        if (settings) settings->Flush();
        settings.reset();
    }

    // Everything is on by default, so Run({}) is a launch with all services.
    struct Services {
        bool activity = true, ads = true, analytics = true;
    };
    // One launch: the store opened from its file, the kit's objects made, one frame, the store closed.
    std::shared_ptr<kittest::ActivityLog> Run(Services with) {
        OpenSettings();
        // Stays null when no activity is installed; callers have to check before they read it.
        std::shared_ptr<kittest::ActivityLog> log;
        if (with.activity) log = kittest::ActivityRecorder::Install();
        {
            // The inner scope destroys the world while the activity and the store are still in
            // place, so components being torn down can still reach both.
            engine::World world;
            world.MakeCurrent();
            engine::Time::Reset();
            if (with.ads) {
                // The config is assigned after AddComponent and before the first frame, so the
                // component has to read it later than its own creation.
                auto& ads = world.CreateObject("AdsManager").AddComponent<Tamber::Bridge::AdsManager>();
                ads.configFile =
                    std::make_shared<engine::TextAsset>(engine::TextAsset{"ads_config", kConfig});
            }
            if (with.analytics)
                world.CreateObject("AnalyticsManager").AddComponent<Tamber::Analytics::AnalyticsManager>();
            // No settings are assigned to this manager, which is what brings up the "Please assign
            // TamberSettings..." error in a full launch.
            world.CreateObject("TamberManager").AddComponent<TamberManager>();
            world.Frame(1 / 60.0f);
            world.Frame(1 / 60.0f);
        }
        engine::AndroidActivity::Uninstall();
        CloseSettings();
        return log;
    }

    // Member order matters: folder is initialised from scratch_, and settings, declared last, is
    // destroyed before the folder that holds its file.
    engine::TemporaryFolder scratch_{"chainshot-kitstart"};
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<engine::StoredSettings> settings;
};

TEST_F(KitStartTest, StartCallsAndroidThenAdsThenReportsTheLaunchAndKeepsTheScreenOn) {
    engine::LogCapture capture;
    const auto log = Run({});
    // An ASSERT, because the lines below index the three calls.
    ASSERT_EQ(log->calls.size(), 3u);
    EXPECT_EQ(log->calls[0], "removeSlash()");
    EXPECT_TRUE(log->calls[1].starts_with("initAds(\"{\"version\":3")) << log->calls[1];
    EXPECT_EQ(log->calls[2], PlayTimesEvent(1));
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    // No settings asset was given: said once, and the start went on.
    EXPECT_TRUE(capture.Contains("Please assign TamberSettings...", engine::LogLevel::Error));
}

TEST_F(KitStartTest, TheLaunchCounterAdvancesAcrossRunsOnOneSettingsFile) {
    // A launch reports the stored number and leaves the next one behind: the first reports 1 and
    // stores 2, the second reports 2 and stores 3.
    EXPECT_EQ(Run({})->Named("customEvent"), std::vector<std::string>{PlayTimesEvent(1)});
    // Run closed the store, so it is opened again just to read the counter, then closed before the
    // next launch.
    OpenSettings();
    EXPECT_EQ(settings->GetInt(kPlayTimes), 2);
    CloseSettings();
    EXPECT_EQ(Run({})->Named("customEvent"), std::vector<std::string>{PlayTimesEvent(2)});
    OpenSettings();
    EXPECT_EQ(settings->GetInt(kPlayTimes), 3);
}

TEST_F(KitStartTest, MissingServicesAreSkippedButTheCounterStillAdvances) {
    struct Case {
        const char* name;
        Services with;
        std::vector<std::string> calls;  // names of the Android calls, in order
    };
    // The flags are activity, ads, analytics, in that order.
    const std::vector<Case> cases = {
        {"no analytics", {true, true, false}, {"removeSlash", "initAds"}},
        {"no ads", {true, false, true}, {"removeSlash", "customEvent"}},
        {"no activity", {false, true, true}, {}},
        {"nothing", {false, false, false}, {}},
    };
    // The cases share one settings file, so the counter reads 2, 3, 4 and 5 after them, even where
    // no launch event could be sent.
    int expected = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left NeverSleep behind, which would let the check below pass without a
        // new start.
        engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
        const auto log = Run(c.with);
        if (log) {
            std::vector<std::string> names;
            // Cuts each call at its bracket: "removeSlash()" becomes "removeSlash".
            for (const std::string& call : log->calls) names.push_back(call.substr(0, call.find('(')));
            EXPECT_EQ(names, c.calls);
        }
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
        OpenSettings();
        EXPECT_EQ(settings->GetInt(kPlayTimes), expected++);
        CloseSettings();
    }
}

TEST_F(KitStartTest, ACopyInAReloadedSceneDestroysItselfWithoutStartingAgain) {
    const std::filesystem::path scene = folder / "Start.json";
    // This scene names a settings asset, so the missing-settings error must not appear here.
    std::ofstream(scene) << R"({"objects": [{"name": "TamberManager", "components": [
        {"type": "Tamber.Manager.TamberManager", "fields": {"settings": {"asset": "config/TamberSettings.json"}}}
    ]}]})";
    // Run is not used, since both loads have to happen within one world and one store.
    OpenSettings();
    const auto log = kittest::ActivityRecorder::Install();
    engine::LogCapture capture;
    {
        engine::World world;
        world.MakeCurrent();
        ASSERT_TRUE(world.scenes().LoadFileNow(scene, "Start"));
        world.Frame(1 / 60.0f);
        TamberManager* first = TamberManager::instance();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->settings, nullptr);
        // The first manager outlives the load of the same file, so for a moment there are two; the
        // frames that follow give the copy time to destroy itself.
        ASSERT_TRUE(world.scenes().LoadFileNow(scene, "Start"));
        world.Frame(1 / 60.0f);
        world.Frame(1 / 60.0f);
        EXPECT_EQ(TamberManager::instance(), first);
        int managers = 0;
        // Adds one for each root object of that name; a surviving copy would make it 2.
        for (const engine::GameObject* root : world.roots()) managers += root->name() == "TamberManager";
        EXPECT_EQ(managers, 1);
    }
    EXPECT_EQ(log->Named("removeSlash").size(), 1u);
    // One start takes the counter to 2; a second start by the copy would have made it 3.
    EXPECT_EQ(settings->GetInt(kPlayTimes), 2);
    EXPECT_FALSE(capture.Contains("Please assign TamberSettings"));
    EXPECT_EQ(capture.ErrorCount(), 0);
}

TEST(TamberSettingsAsset, TheShippedFileLoadsWithTheDefaultsOfANewAsset) {
    const auto shipped = engine::Assets::Load<TamberSettings>("config/TamberSettings.json");
    ASSERT_NE(shipped, nullptr);
    // Compared through their JSON form. The literals below pin the values themselves, since a
    // default and the shipped file could change together and still match.
    EXPECT_EQ(engine::ToJson(*shipped), engine::ToJson(TamberSettings{}));
    const TamberSettings defaults;
    EXPECT_EQ(defaults.SERVICE_UNAVAILABLE, "SERVICE_UNAVAILABLE");
    EXPECT_EQ(defaults.requestRatingStage, 5);
    EXPECT_EQ(defaults.adsStartStage, 3);
    EXPECT_EQ(defaults.adsSpawnRate, 5);
}

TEST(TamberSettingsAsset, AFileThatIsNotARecordLoadsAsNothingAndIsLogged) {
    // An unclosed array: neither complete JSON nor an object.
    const std::string text = "[1, 2";
    engine::LogCapture capture;
    // The bytes go straight to the loader, so the path only serves to name the asset in the log.
    EXPECT_EQ(engine::AssetLoader<TamberSettings>::Load(std::vector<uint8_t>(text.begin(), text.end()),
                                                        "config/bad.json"),
              nullptr);
    EXPECT_TRUE(capture.Contains("config/bad.json", engine::LogLevel::Error));
}

TEST(TamberManagerLog, DebugLinesOnlyWhileEnabledAndErrorsAlways) {
    {
        // Counts on enableDebug being false at this point. The flag is static and this test has no
        // fixture to restore it, so it is switched off again below, before the last check.
        engine::LogCapture capture;
        TamberManager::Log("quiet line");
        TamberManager::LogError("loud line");
        EXPECT_FALSE(capture.Contains("quiet line"));
        EXPECT_TRUE(capture.Contains("loud line", engine::LogLevel::Error));
    }
    TamberManager::enableDebug = true;
    engine::LogCapture capture;
    TamberManager::Log("debug line");
    TamberManager::enableDebug = false;
    EXPECT_TRUE(capture.Contains("debug line", engine::LogLevel::Info));
}

TEST_F(KitStartTest, StoredSettingsManagerGivesDefaultsAndWritesReachTheFileAtOnce) {
    OpenSettings();
    engine::World world;
    world.MakeCurrent();
    auto& manager = world.CreateObject("Prefs").AddComponent<Tamber::Utils::StoredSettingsManager>();
    EXPECT_EQ(manager.GetInt("never", 7), 7);
    EXPECT_EQ(manager.GetString("never", "none"), "none");
    EXPECT_EQ(manager.GetFloat("never", 0.5f), 0.5f);
    manager.SetInt("i", 42);
    manager.SetString("s", "text");
    manager.SetFloat("f", 2.25f);
    // No Flush was called here, so the setters must have written their values out themselves.
    EXPECT_FALSE(settings->dirty());
    // The store is dropped without a flush, as in a killed app: what was set is still in the file.
    engine::StoredSettings::SetCurrent(nullptr);
    settings.reset();
    OpenSettings();
    // The manager was made before the store was replaced, so it has to look up the current store
    // on each call rather than keep the old one.
    EXPECT_EQ(manager.GetInt("i", 0), 42);
    EXPECT_EQ(manager.GetString("s", ""), "text");
    EXPECT_EQ(manager.GetFloat("f", 0), 2.25f);
    // "s" holds text, so the integer read gives the caller's default, -1, instead of converting.
    EXPECT_EQ(manager.GetInt("s", -1), -1);  // another kind reads as absent
}

}  // namespace
