// One run of the game: the world, the stored settings and the engine modules, set up the same way for
// play, scenarios and the solver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/FrameStatsOverlay.h"
#include "app/LevelWatch.h"
#include "app/fakeads/FakeAds.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/settings/StoredSettingsModule.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGlPainter.h"
#include "engine/web/WebModule.h"

namespace app {

// Where frames are drawn: nowhere (headless), in a window, offscreen (a hidden window's GL context), or on
// a surface whose GL context the host makes current and shows (a phone's GL view; see StartRenderer).
enum class Display { None, Window, Offscreen, Surface };

// Write the frame drawn at a moment of the game's real clock (seconds since the session began) as a PNG.
struct ScreenshotRequest {
    std::string file;
    double at = 0;
};

struct SessionOptions {
    std::string dataDir;                  // empty: the player's data folder
    std::string cacheDir;                 // empty: the cache folder of the data folder or of the user
    std::string assetDir;                 // a folder or a zip archive; empty: the current asset source
    std::optional<uint32_t> seed;         // fixes the shared random generator
    std::string firstScene;               // empty: build index 0
    std::string buildList;                // empty: scenes/build.json; else scenes/NAME.json
    std::optional<std::string> language;  // overrides the device language
    bool headless = true;                 // no window and no sound card: audio plays on the null backend
    Display display = Display::None;
    bool fullScreen = false;  // with Display::Window
    // The window's size: window units for a shown window, pixels offscreen (the game's portrait screen
    // sits in it between bars); unset, a phone-shaped window.
    std::optional<std::pair<int, int>> windowSize;
    std::optional<ScreenshotRequest> screenshot;  // the session finishes once it is written
    std::optional<FakeAdsAnswers> fakeAds;        // the desktop ad simulator stands in for Android
    bool debugLog = false;                        // the kit's debug lines go to the log
    std::string server;                           // empty: the server named in config/server.json, if any
    // The main game opens this level (from 0, as "current_level" counts) instead of the stored one, and
    // rebuilds it whenever its template file changes (LevelWatch).
    std::optional<int> level;
    // With a window or offscreen: the GL context is destroyed and made again at this moment of the real
    // clock, as on a phone that pauses the app (checks that the renderer rebuilds everything).
    std::optional<double> contextLossAt;
    bool showFps = false;  // with a display: frames per second, frame time and draw calls over the game
    // With a display: multisampling of the frame (0 for none); unset, the renderer's choice.
    std::optional<int> samples;
};

// "WIDTHxHEIGHT" (e.g. "1280x720") as two sizes from 1 to 16384; nothing for any other text.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);

// A note for a scene or build list the installed game leaves out for its developers; nothing for others.
std::optional<std::string> DeveloperSceneNote(std::string_view name);

// Why `assets` (a folder or a zip archive of one, as --assets takes it) cannot be read, or nothing.
std::optional<std::string> AssetSourceProblem(const std::string& assets);
// Reads the assets from `assets` (empty: those installed with the game, else the build's); false (and
// logged) when the archive cannot be opened.
bool SelectAssets(const std::string& assets);
// The main game's levels: its templates prefabs/levels/Level00.json, Level01.json, ... without a gap.
int MainGameLevelCount();

class GameSession {
public:
    // Sets up everything; nullptr (and logged) when the stored settings cannot be opened.
    static std::unique_ptr<GameSession> Start(const SessionOptions& options);
    explicit GameSession(const SessionOptions& options);
    ~GameSession();

    engine::World& world() { return world_; }
    engine::StoredSettings& settings() { return *settings_; }
    engine::AudioModule& audio() { return audioModule_; }
    engine::PhysicsModule& physics() { return physicsModule_; }
    engine::RenderModule& render() { return renderModule_; }
    // The ad simulator installed for this session, or nullptr.
    FakeAds* fakeAds() { return fakeAds_.get(); }

    // Loads the first scene now: the one named in the options, else build index 0.
    bool LoadFirstScene(const SessionOptions& options);
    // Makes the renderer on the GL context current now (Display::Surface: the host's). A renderer made
    // before belonged to a context that is gone: it is dropped without touching GL and everything on the
    // GPU is made again. False (and logged) when the renderer cannot start.
    bool StartRenderer();
    // The GL context is gone: the renderer's objects went with it. Frames draw nothing until StartRenderer.
    void LoseContext();
    // Handles the window's events; false once the player closed it. Without a shown window: true.
    bool PumpEvents();
    // One frame of the world, then shows it in the window and takes a screenshot that is due.
    void Frame(float seconds);
    // Whether the window's swap waits for the display, so the loop need not sleep.
    bool vsync() const { return window_ && presenting_ && sceneShown_ && window_->vsync(); }
    // Set once the session has done what it was started for (its screenshot): the exit code.
    std::optional<int> finished() const { return finished_; }
    // The app quits: modules hear of it and the stored settings are written.
    void Quit();

private:
    // Declared before the world so that its sources leave the device before the device goes.
    engine::AudioModule audioModule_;
    // The window's GL context outlives the renderer's GL objects, and both outlive the world.
    std::unique_ptr<engine::Window> window_;
    engine::RenderModule renderModule_;
    // Draws the interface over the cameras; its GL objects go before the window's context.
    std::unique_ptr<engine::UiGlPainter> uiPainter_;
    engine::UiDrawList uiList_;
    engine::World world_;
    std::unique_ptr<engine::StoredSettings> settings_;
    engine::StoredSettingsModule settingsModule_;
    engine::InputModule inputModule_;
    engine::EventSystem uiEventsModule_;
    engine::AndroidBridgeModule bridgeModule_;
    engine::PhysicsModule physicsModule_;
    engine::WebModule webModule_;
    engine::GlRenderBackend* gl_ = nullptr;  // the render module's backend when it draws with GL
    bool present_ = false;                   // the renderer copies frames to the default framebuffer
    bool quit_ = false;
    bool presenting_ = false;
    bool sceneShown_ = false;  // a scene has drawn something: from then on every frame is shown
    std::optional<double> contextLossAt_;
    std::optional<int> samples_;
    std::optional<ScreenshotRequest> screenshot_;
    std::optional<int> finished_;
    std::shared_ptr<FakeAds> fakeAds_;  // uninstalled when the session ends
    std::unique_ptr<FrameStatsOverlay> frameStats_;
    std::unique_ptr<LevelWatch> levelWatch_;

    bool OpenDisplay(const SessionOptions& options);
    void RecreateContext();
};

}  // namespace app
