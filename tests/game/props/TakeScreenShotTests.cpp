// The screenshot key: off until switched on, then G asks for the window size, captures
// "ScreenShot-<W>X<H>-<number>.png" and counts "number" up in the stored settings.
#include <fstream>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "game/props/takeScreenShot.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

// Drives the screenshot component with key events pushed into the input queue, and reads the
// results from the session's stored settings, the log and the data folder. The key stays down from
// PressG until LiftG, however many frames pass between them.
class ScreenShotTest : public GameTest {
protected:
    static void PressG() {
        engine::Input::Push({engine::InputEvent::Kind::KeyDown, {0, 0}, engine::KeyCode::G});
    }
    static void LiftG() {
        engine::Input::Push({engine::InputEvent::Kind::KeyUp, {0, 0}, engine::KeyCode::G});
    }
    engine::StoredSettings& settings() { return session->settings(); }
    // File names are compared as whole path strings, so this has to join folder and name just as
    // the component does.
    std::string InData(const std::string& name) const { return (data.path() / name).string(); }
};

TEST_F(ScreenShotTest, ItSwitchesItselfOffAtStart) {
    auto& shooter = world().CreateObject("Shooter").AddComponent<takeScreenShot>();
    // The component is on when added; its start in this first frame is what switches it off.
    Frames(1);
    EXPECT_FALSE(shooter.enabled());
    PressG();
    Frames(2);
    EXPECT_FALSE(settings().HasKey("number")) << "the key does nothing while it is off";
}

TEST_F(ScreenShotTest, HeadlessCapturesWriteNothingButNameTheFileAndCountOn) {
    engine::LogCapture log;
    auto& shooter = world().CreateObject("Shooter").AddComponent<takeScreenShot>();
    Frames(1);
    // This has to follow the first frame, because the start would switch the component off again.
    shooter.SetEnabled(true);

    PressG();
    Frames(3);  // held: one capture only
    EXPECT_EQ(engine::Screen::width(), 1080) << "the asked size is taken headless";
    EXPECT_EQ(engine::Screen::height(), 1920);
    // The name carries the number as it was before counting up: file 0 is named first, then 1 is
    // stored. The count goes on even though no file was written.
    EXPECT_TRUE(log.Contains(InData("ScreenShot-1080X1920-0.png") + " was not written"));
    EXPECT_EQ(settings().GetInt("number", -1), 1) << "absent counts as 0, then 1 is stored";
    EXPECT_FALSE(std::filesystem::exists(InData("ScreenShot-1080X1920-0.png")));
    // Without the release the second PressG would not count as a new press.
    LiftG();
    Frames(1);

    shooter.width = 640;
    shooter.height = 480;
    // A number already in the store is carried on: 41 goes into the name and 42 is stored.
    settings().SetInt("number", 41);
    PressG();
    Frames(1);
    EXPECT_TRUE(log.Contains(InData("ScreenShot-640X480-41.png")));
    EXPECT_EQ(settings().GetInt("number", -1), 42);
}

TEST_F(ScreenShotTest, WithARendererTheCaptureLandsInTheDataFolder) {
    std::vector<std::string> written;
    // Takes the place of a renderer's capture. The temporary stream is closed at the end of the
    // statement, so the file is on disk when the capturer returns, and the result says whether the
    // write worked.
    engine::ScreenCapture::SetCapturer([&](const std::string& path) {
        written.push_back(path);
        return bool(std::ofstream(path) << "png");
    });
    auto& shooter = world().CreateObject("Shooter").AddComponent<takeScreenShot>();
    Frames(1);
    // Called directly, the method works although the component has been off since its start. Both
    // calls fall between the same two frames, so each must read the stored number afresh to get 0
    // and then 1.
    shooter.screenshot();
    shooter.screenshot();
    EXPECT_EQ(written, (std::vector<std::string>{InData("ScreenShot-1080X1920-0.png"),
                                                 InData("ScreenShot-1080X1920-1.png")}));
    EXPECT_TRUE(std::filesystem::exists(written.front()));
    EXPECT_EQ(settings().GetInt("number", -1), 2);
}

}  // namespace
}  // namespace gametest
