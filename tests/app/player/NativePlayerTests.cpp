// The game as the Java player drives it, without the JVM: touches in Android's screen coordinates, the Back
// key, frame times, pause and the game asking to leave the app.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/NativePlayer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"

namespace app {
namespace {

// Each test drives a headless NativePlayer by hand: calls such as Touch and Back hand over input,
// Frame then advances the game, and the engine's static Input and Time are read to see what
// arrived. The fixture builds its player on a temporary data folder with a 720 by 1280 surface,
// while the tests outside it create their own with other options. The data path and language
// override are process-wide, so they are cleared once the player is gone, or one test's values
// would reach the next.
class NativePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.empty());
        PlayerOptions options;
        options.dataDir = folder.string();
        options.headless = true;
        options.language = "en-US";
        options.seed = 3;
        player = NativePlayer::Create(options);
        ASSERT_NE(player, nullptr);
        player->SurfaceChanged(720, 1280);
    }
    void TearDown() override {
        player.reset();
        engine::Application::SetDeviceLanguageOverride(std::nullopt);
        engine::Application::SetPersistentDataPath("");
    }

    engine::TemporaryFolder scratch_{"chainshot-player"};
    // Must stay declared after scratch_, whose path it takes, because members are initialised in
    // order of declaration.
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<NativePlayer> player;
};

TEST_F(NativePlayerTest, TouchesArriveWithTheOriginAtTheBottomLeft) {
    // Touch counts y down from the top edge and Input counts it up from the bottom, so on the 1280
    // high surface 200 becomes 1280 - 200 = 1080, and 1280 becomes 0.
    player->Touch(TouchPhase::Down, 100, 200);
    ASSERT_TRUE(player->Frame(1 / 60.0f));
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition().x, 100);
    EXPECT_EQ(engine::Input::mousePosition().y, 1080);
    player->Touch(TouchPhase::Move, 300, 1280);
    player->Frame(1 / 60.0f);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::mousePosition().y, 0);
    player->Touch(TouchPhase::Up, 300, 1280);
    player->Frame(1 / 60.0f);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
}

// The press shows in the first Frame after Back; the second Frame, with no further call, must find
// the key up again.
TEST_F(NativePlayerTest, BackIsTheEscapeKeyForOneFrame) {
    player->Back();
    player->Frame(1 / 60.0f);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
    player->Frame(1 / 60.0f);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Escape));
}

TEST_F(NativePlayerTest, FrameTimesAreClampedAndPausedFramesDoNothing) {
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through; it has to come out as 0, like a negative time.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [given, taken] : {std::pair{1 / 60.0f, 1 / 60.0f},
                                       {5.0f, NativePlayer::kMaxFrameSeconds},
                                       {-1.0f, 0.0f},
                                       {nan, 0.0f}}) {
        player->Frame(given);
        EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), taken) << given;
    }
    player->Pause();
    const int64_t frames = engine::Time::frameCount();
    const double time = engine::Time::unscaledTime();
    // A paused Frame still returns true, since false is the answer that the game wants to leave.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(player->Frame(0.05f));
    EXPECT_EQ(engine::Time::frameCount(), frames);
    EXPECT_EQ(engine::Time::unscaledTime(), time);
    player->Resume();
    player->Frame(0.05f);
    // Just one frame is added after Resume: the ten paused calls are not made up for.
    EXPECT_EQ(engine::Time::frameCount(), frames + 1);
}

// What a killed app keeps is what is on disk: a pause writes every stored setting there.
TEST_F(NativePlayerTest, PauseWritesTheStoredSettings) {
    player->Frame(1 / 60.0f);
    player->session().settings().SetInt("written before the pause", 7);
    auto reader = engine::StoredSettings::Open(folder / "settings.db");
    ASSERT_NE(reader, nullptr);
    // The default of -1 shows that the value set above is still only in the session's memory.
    EXPECT_EQ(reader->GetInt("written before the pause", -1), -1);
    player->Pause();
    // Opened afresh, so the answer comes from the file as the pause left it.
    reader = engine::StoredSettings::Open(folder / "settings.db");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("written before the pause", -1), 7);
}

TEST_F(NativePlayerTest, TheGameAskingToLeaveEndsTheFramesUntilTheNextStart) {
    EXPECT_TRUE(player->Frame(1 / 60.0f));
    engine::Application::Quit();
    // Quit is only a request; the next Frame reports it by returning false.
    EXPECT_FALSE(player->Frame(1 / 60.0f));
    // The old player is destroyed before another opens the same data folder. The new one's first
    // Frame returning true shows that the request to quit does not carry over.
    player.reset();
    PlayerOptions options;
    options.dataDir = folder.string();
    options.headless = true;
    player = NativePlayer::Create(options);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->Frame(1 / 60.0f));
}

TEST(NativePlayerStart, ThePhonesCacheFolderKeepsTheDownloadsAndTheFilesFolderTheSettings) {
    const engine::TemporaryFolder folder("chainshot-player");
    PlayerOptions options;
    options.dataDir = (folder / "files").string();
    options.cacheDir = (folder / "cache").string();
    options.headless = true;
    auto player = NativePlayer::Create(options);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(engine::Application::CachePath(), options.cacheDir);
    EXPECT_TRUE(std::filesystem::exists(folder / "files" / "settings.db"));
    player.reset();
    engine::Application::SetPersistentDataPath("");
    engine::Application::SetCachePath("");
}

TEST(NativePlayerStart, AssetsThatCannotBeReadLeaveNoGame) {
    const engine::TemporaryFolder folder("chainshot-player");
    const auto file = folder / "not-a.zip";
    // The unnamed stream closes at the end of this statement, so the text is on disk before Create
    // reads it.
    std::ofstream(file) << "not an archive";
    // Has to exist before Create runs to catch the error logged there.
    engine::LogCapture log;
    PlayerOptions options;
    options.dataDir = (folder / "unused").string();
    options.assets = file.string();
    options.headless = true;
    EXPECT_EQ(NativePlayer::Create(options), nullptr);
    EXPECT_TRUE(log.Contains("Cannot read the assets", engine::LogLevel::Error));
    engine::Application::SetPersistentDataPath("");
}

}  // namespace
}  // namespace app
