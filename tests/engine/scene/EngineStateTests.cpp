// ResetEngineState: every engine global a test can change is back to what a new process has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/time/TimeHold.h"
#include "engine/web/WebModule.h"

namespace {

// Moves engine globals away from their starting values, calls ResetEngineState once, then reads
// the values back and expects the ones a new process has. Defaults that depend on the machine or
// build are recorded before anything changes, while fixed ones are compared with literals or
// engine constants. Sinks and the capturer have their effect tested instead, by using the engine
// again after the reset. AnyActivity accepts any call, which gives the test an activity to
// install.
class AnyActivity : public engine::AndroidActivity {
public:
    bool Call(std::string_view, const std::vector<engine::JavaArgument>&) override { return true; }
    bool CallBool(std::string_view, const std::vector<engine::JavaArgument>&, bool) override { return true; }
};

TEST(EngineState, ResetPutsBackEveryGlobalAsAtStart) {
    const engine::TemporaryFolder scratch("chainshot-reset");
    const std::filesystem::path folder = scratch.path();
    // These four values are read before any setter runs, because they can differ between machines
    // and builds and so can't be written as literals below.
    const std::string defaultDataPath = engine::Application::PersistentDataPath();
    const auto defaultLanguage = engine::Application::DeviceLanguage();
    const std::filesystem::path defaultRoot = engine::Assets::Root();
    const bool shipsBuildList = engine::Assets::Exists("scenes/build.json");

    // Change everything.
    engine::Time::SetTimeScale(0.25f);
    engine::Time::BeginFrame(0.5f);
    // Kept on the heap so the test can choose when it ends: it has to outlive the reset and be
    // destroyed afterwards.
    auto hold = std::make_unique<engine::TimeHold>();
    engine::Input::Push({engine::InputEvent::Kind::PointerDown, {10, 20}, engine::KeyCode::None});
    engine::Input::BeginFrame();
    engine::Assets::SetRoot(folder);
    int sinkLines = 0;
    // Both sinks capture local counters by reference, so neither may stay installed once this test
    // returns.
    engine::Log::AddSink([&](engine::LogLevel, std::string_view) { ++sinkLines; });
    int traceLines = 0;
    engine::Trace::SetSink([&](std::string_view, std::string_view) { ++traceLines; });
    engine::Application::SetPersistentDataPath(folder.string());
    // The override must differ from the device's own language, or the later comparison would pass
    // even if the override survived. A German device gets French, and any other gets German.
    engine::Application::SetDeviceLanguageOverride(defaultLanguage == engine::SystemLanguage::German
                                                       ? engine::SystemLanguage::French
                                                       : engine::SystemLanguage::German);
    engine::Application::Quit();
    engine::Screen::SetWindowSize(1920, 1080);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    auto settings = engine::StoredSettings::Open(folder / "settings.db");
    // SetCurrent receives a raw pointer, and the unique_ptr here remains the owner.
    engine::StoredSettings::SetCurrent(settings.get());
    engine::AndroidActivity::Install(std::make_unique<AnyActivity>());
    engine::AndroidMessages::Send("Object", "Method", "text");
    engine::WebModule::SetTimeoutSeconds(1);
    engine::WebModule::SetMaxBodyBytes(10);
    engine::Physics::queriesHitTriggers = false;
    engine::ScreenCapture::SetCapturer([](const std::string&) { return true; });
    engine::RenderSettings::skybox() = std::make_shared<engine::Material>();

    engine::ResetEngineState();
    sinkLines = traceLines = 0;  // only what comes after the reset counts

    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::Time::held());
    // Destroying a hold that the reset has already dropped must not be counted a second time. With
    // a plain counter, 0 would fall to -1, the next hold would bring it back to 0, and held()
    // would wrongly be false.
    hold.reset();  // let go by the reset already
    EXPECT_FALSE(engine::Time::held());
    engine::TimeHold later;
    EXPECT_TRUE(engine::Time::held()) << "a hold made after the reset counts";
    EXPECT_EQ(engine::Time::time(), 0);
    EXPECT_EQ(engine::Time::frameCount(), 0);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Assets::Root(), defaultRoot);
    // Compared with the recorded answer, not with true, so the check holds whether or not the
    // default root has a build list.
    EXPECT_EQ(engine::Assets::Exists("scenes/build.json"), shipsBuildList);
    engine::Log::Info("after the reset");
    EXPECT_EQ(sinkLines, 0);
    EXPECT_FALSE(engine::Trace::recording());
    engine::Trace::Write("note", "after the reset");
    EXPECT_EQ(traceLines, 0);
    EXPECT_EQ(engine::Application::PersistentDataPath(), defaultDataPath);
    EXPECT_EQ(engine::Application::DeviceLanguage(), defaultLanguage);
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_EQ(engine::Screen::height(), 1280);
    EXPECT_EQ(engine::Screen::windowWidth(), 720);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SystemSetting);
    EXPECT_EQ(engine::StoredSettings::Current(), nullptr);
    EXPECT_EQ(engine::AndroidActivity::Current(), nullptr);
    EXPECT_EQ(engine::AndroidMessages::Pending(), 0u);
    EXPECT_EQ(engine::WebModule::timeoutSeconds(), engine::WebModule::kDefaultTimeoutSeconds);
    EXPECT_EQ(engine::WebModule::maxBodyBytes(), engine::WebModule::kDefaultMaxBodyBytes);
    EXPECT_TRUE(engine::Physics::queriesHitTriggers);
    EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
    {
        engine::LogCapture log;
        // The capturer installed above returns true, so false here shows that it is no longer
        // used.
        EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshot("shot.png"));  // no capturer left
    }
    // Releases the store while scratch is still alive, since settings.db lies inside that folder.
    settings.reset();
}

}  // namespace
