#include "app/GameSession.h"

#include "game/flow/RequestedLevel.h"
#include "kit/localization/LocalizationManager.h"
#include "kit/manager/TamberManager.h"
#include "kit/utils/ServerAddress.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/assets/ArchiveAssetSource.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace app {
namespace {
// The colour the window shows from its first frame until the first scene draws: the loading screen's.
constexpr float kStartColour[3] = {0.07f, 0.09f, 0.18f};

// The asset folders of the game found beside its program: installed, CHAINSHOT_INSTALLED_ASSETS from its
// folder (share/games/chainshot/assets beside games/chainshot), with the fonts there too; in a build
// folder, assets/ (a link to the tree's asset folder) and assets-extra/ (the fonts) next to the program.
// Nothing when neither is there: the folders the program set, if any, stay. --assets replaces the first.
bool UseFoldersBesideProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return false;
    const std::filesystem::path folder = program.parent_path();
#if defined(CHAINSHOT_INSTALLED_ASSETS)
    const std::filesystem::path installed = (folder / CHAINSHOT_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_directory(installed, error)) {
        engine::Assets::SetBuiltInFolders(installed);
        return true;
    }
#endif
    if (std::filesystem::is_directory(folder / "assets" / "scenes", error)) {
        engine::Assets::SetBuiltInFolders(folder / "assets", {folder / "assets-extra"});
        return true;
    }
    return false;
}

// Reads the assets from a folder or from a zip archive of an asset folder's contents; an empty path keeps
// the source there is. False (and logged) when the archive cannot be opened.
bool UseAssets(const std::string& assets) {
    if (assets.empty()) return true;
    std::error_code error;
    // Whatever is not a regular file, even a path that does not exist, is taken as a folder, so
    // only an archive can make this function return false.
    if (!std::filesystem::is_regular_file(assets, error)) {
        engine::Assets::SetRoot(assets);
        return true;
    }
    std::string reason;
    auto archive = engine::ArchiveAssetSource::Open(assets, reason);
    if (!archive) {
        engine::Log::Error("Cannot read the assets: " + reason);
        return false;
    }
    engine::Assets::SetSource(std::move(archive));
    return true;
}

// Says so when a scene or build list that cannot be opened is one of the developer scenes.
void ExplainDeveloperScene(std::string_view name) {
    if (auto note = DeveloperSceneNote(name)) engine::Log::Error(*note);
}

}  // namespace

std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The end check refuses leftovers: "1280x720x2" splits at the first x, and "720x2" stops
        // parsing before its end. An empty side or an overflowing number comes back as an error,
        // and a negative one fails the range.
        if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 16384)
            return std::nullopt;
        return value;
    };
    const auto width = number(text.substr(0, x));
    const auto height = number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair(*width, *height);
}

std::optional<std::string> DeveloperSceneNote(std::string_view name) {
    // Only a build of the source tree has them; the installed game leaves them out (cmake/Install.cmake).
    constexpr std::array<std::string_view, 5> developerScenes{"AdsTest", "UiDemo", "TestLevel", "Demo",
                                                              "dev"};
    if (std::find(developerScenes.begin(), developerScenes.end(), name) == developerScenes.end())
        return std::nullopt;
    return "\"" + std::string(name) +
           "\" is a developer scene, which is not installed with the game: open it from a build of the "
           "source tree";
}

std::optional<std::string> AssetSourceProblem(const std::string& assets) {
    std::error_code error;
    const auto status = std::filesystem::status(assets, error);
    if (error || !std::filesystem::exists(status)) return "no such folder or file";
    if (std::filesystem::is_directory(status)) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(assets) / "scenes" / "build.json", error))
            return "not an asset folder (it has no scenes/build.json)";
        return std::nullopt;
    }
    std::string reason;
    if (!engine::ArchiveAssetSource::Open(assets, reason)) return reason;
    return std::nullopt;
}

bool SelectAssets(const std::string& assets) {
    UseFoldersBesideProgram();
    return UseAssets(assets);
}

int MainGameLevelCount() {
    int count = 0;
    while (engine::Assets::Exists(LevelWatch::TemplatePath(count))) ++count;
    return count;
}

std::unique_ptr<GameSession> GameSession::Start(const SessionOptions& options) {
    if (!SelectAssets(options.assetDir)) return nullptr;
    engine::Application::ClearQuit();
    Tamber::Manager::TamberManager::enableDebug = options.debugLog;
    Tamber::Utils::ServerAddress::Override(options.server);
    RequestedLevel::Set(options.level);
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    if (!options.cacheDir.empty()) engine::Application::SetCachePath(options.cacheDir);
    if (options.language) {
        auto language = engine::SystemLanguageFromName(*options.language);
        if (!language) {
            engine::Log::Error("Unknown language \"" + *options.language + "\"; the device language is used");
        }
        engine::Application::SetDeviceLanguageOverride(language);
        // A language chosen on the command line also overrides the one set in the scenes.
        using Tamber::Localization::LocalizationManager;
        LocalizationManager::SetLanguageOverride(
            language ? std::optional(LocalizationManager::LanguageFor(*language)) : std::nullopt);
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Time::Reset();

    auto session = std::make_unique<GameSession>(options);
    session->world_.MakeCurrent();
    if (!options.buildList.empty()) session->world_.scenes().UseBuildList(options.buildList);
    const std::filesystem::path file =
        std::filesystem::path(engine::Application::PersistentDataPath()) / "settings.db";
    session->settings_ = engine::StoredSettings::Open(file);
    if (!session->settings_) {
        engine::Log::Error("Cannot open the stored settings at " + file.string());
        return nullptr;
    }
    engine::StoredSettings::SetCurrent(session->settings_.get());
    engine::Input::Reset();
    session->world_.AddModule(session->inputModule_);
    session->world_.AddModule(session->uiEventsModule_);  // interface presses, after raw input
    session->world_.AddModule(session->bridgeModule_);    // Android-side messages, before components run
    session->world_.AddModule(session->webModule_);       // finished web requests, before components run
    session->world_.AddModule(session->settingsModule_);
    session->world_.AddModule(session->physicsModule_);
    session->world_.AddModule(session->audioModule_);
    session->world_.AddModule(session->renderModule_);
    // Without a shown window to report its size, the asked size stands for the window.
    if (options.windowSize && options.display != Display::Window)
        engine::Screen::SetWindowSize(options.windowSize->first, options.windowSize->second);
    session->samples_ = options.samples;
    if ((options.display == Display::Window || options.display == Display::Offscreen) &&
        !session->OpenDisplay(options)) {
        return nullptr;
    }
    session->contextLossAt_ = options.contextLossAt;
    if (options.showFps && options.display != Display::None)
        session->frameStats_ = std::make_unique<FrameStatsOverlay>(session->world_);
    session->screenshot_ = options.screenshot;
    if (options.level) session->levelWatch_ = std::make_unique<LevelWatch>(*options.level);
    if (options.fakeAds) session->fakeAds_ = FakeAds::Install(*options.fakeAds);
    return session;
}

bool GameSession::OpenDisplay(const SessionOptions& options) {
    engine::WindowOptions windowOptions;
    windowOptions.hidden = options.display == Display::Offscreen;
    windowOptions.fullScreen = options.fullScreen;
    if (options.windowSize) {
        windowOptions.width = options.windowSize->first;
        windowOptions.height = options.windowSize->second;
    }
    std::string error;
    window_ = engine::Window::Open(windowOptions, error);
    if (!window_) {
        std::fprintf(stderr, "chainshot: nothing to draw on: %s\n", error.c_str());
        return false;
    }
    present_ = !windowOptions.hidden;
    if (present_) {
        // The loading screen's night blue at once, before the shaders compile and the first scene loads.
        window_->ShowColour(kStartColour[0], kStartColour[1], kStartColour[2]);
        engine::Log::Info("Window: first frame shown");
    }
    if (!StartRenderer()) {
        std::fprintf(stderr, "chainshot: the GL ES 3.0 renderer could not start (see the log above)\n");
        return false;
    }
    presenting_ = !windowOptions.hidden;
    return true;
}

bool GameSession::StartRenderer() {
    if (gl_) LoseContext();
    engine::GlBackendOptions backendOptions;
    // With no window the host shows the default framebuffer, so frames must be copied there; a
    // hidden window leaves this off.
    backendOptions.present = present_ || !window_;
    if (samples_) backendOptions.samples = *samples_;
    auto backend = engine::GlRenderBackend::Create(backendOptions);
    if (!backend) return false;
    uiPainter_ = std::make_unique<engine::UiGlPainter>();
    // Taken before the backend is moved into the render module. The painter's lookup captures it
    // too, so the painter must not be used after this backend is gone.
    engine::GlRenderBackend* gl = backend.get();
    uiPainter_->SetTextureLookup(
        [gl](const std::shared_ptr<engine::Texture>& texture) { return gl->GpuTextureOf(texture); });
    // The interface list is built anew from the world each time the overlay is drawn.
    gl->SetOverlay([this](int width, int height) {
        uiList_.Build(world_);
        uiPainter_->Draw(uiList_, width, height);
        return uiPainter_->drawCalls();
    });
    renderModule_.SetBackend(std::move(backend));
    gl_ = gl;
    return true;
}

// Both GL owners are told of the loss before they are released, so that they do not free objects
// in a context that is gone. gl_ is cleared last, which makes a second call do nothing.
void GameSession::LoseContext() {
    if (!gl_) return;
    gl_->ContextLost();
    if (uiPainter_) uiPainter_->ContextLost();
    renderModule_.SetBackend(nullptr);
    uiPainter_.reset();
    gl_ = nullptr;
}

// The desktop's stand-in for a phone's lost context: a new context, and the renderer made again on it.
void GameSession::RecreateContext() {
    std::string error;
    LoseContext();
    if (!window_->RecreateContext(error) || !StartRenderer()) {
        engine::Log::Error("The GL context could not be made again: " + error);
        // Sets exit code 1, which ends a screenshot run and keeps Frame from attempting the
        // capture.
        finished_ = 1;
        return;
    }
    engine::Log::Info("GL context lost and made again; the renderer rebuilt its GPU objects");
}

bool GameSession::PumpEvents() {
    return !window_ || !presenting_ || window_->PumpEvents(world_);
}

void GameSession::Frame(float seconds) {
    // Half a frame of slack: the clock adds up float frame times.
    const double slack = seconds / 2.0;
    if (screenshot_ && !finished_) {
        // Frames before the picture's moment need not be drawn; with the frame figures shown, the two before
        // it are, so that the picture shows figures of drawn frames.
        const double lead = frameStats_ ? 2 * seconds : 0;
        renderModule_.SetDrawing(engine::Time::unscaledTime() + seconds + lead + slack >= screenshot_->at);
    }
    if (contextLossAt_ && window_ && engine::Time::unscaledTime() + slack >= *contextLossAt_) {
        contextLossAt_.reset();
        RecreateContext();
    }
    if (levelWatch_) levelWatch_->Poll(world_, engine::Time::unscaledTime());
    const auto began = FrameStatsOverlay::Clock::now();
    world_.Frame(seconds);
    // Only drawn frames count: a screenshot run skips its early frames undrawn.
    if (frameStats_ && renderModule_.drawing())
        frameStats_->Frame(began, FrameStatsOverlay::Clock::now(), renderModule_.backend().lastStats());
    if (presenting_) {
        // Until a scene draws something (a camera or the interface), the start colour stays on show rather
        // than a black frame of a scene that only loads the next one.
        const bool sceneDrawn =
            !renderModule_.lastFrame().cameras.empty() || renderModule_.backend().lastStats().drawCalls > 0;
        const bool first = !sceneShown_ && sceneDrawn;
        if (sceneDrawn) sceneShown_ = true;
        if (sceneShown_) window_->Present();
        if (first) engine::Log::Info("Window: first scene frame shown");
    }
    if (screenshot_ && !finished_ && engine::Time::unscaledTime() + slack >= screenshot_->at) {
        const bool written = renderModule_.Capture(screenshot_->file);
        if (written) engine::Log::Info("Screenshot: wrote " + screenshot_->file);
        finished_ = written ? 0 : 1;
    }
}

// Sound follows headless and not display, so an offscreen session with headless off still asks for
// OpenAL.
GameSession::GameSession(const SessionOptions& options)
    : audioModule_(options.headless ? engine::AudioBackendKind::Null : engine::AudioBackendKind::OpenAl) {}

GameSession::~GameSession() {
    // Runs while the members are still alive; after an earlier Quit it does nothing.
    Quit();
    if (fakeAds_) engine::AndroidActivity::Uninstall();
    // Another session may have made its own settings current since, and those must stay.
    if (engine::StoredSettings::Current() == settings_.get()) engine::StoredSettings::SetCurrent(nullptr);
}

bool GameSession::LoadFirstScene(const SessionOptions& options) {
    engine::SceneManager& scenes = world_.scenes();
    if (!options.firstScene.empty()) {
        if (scenes.LoadNow(options.firstScene)) return true;
        ExplainDeveloperScene(options.firstScene);
        return false;
    }
    if (scenes.buildList().empty()) {
        engine::Log::Error("The build list " + scenes.buildListPath() + " names no scene (looked for " +
                           engine::Assets::Describe(scenes.buildListPath()) + ")");
        ExplainDeveloperScene(options.buildList);
        return false;
    }
    return scenes.LoadNow(scenes.buildList().front());
}

void GameSession::Quit() {
    // Owners call Quit themselves and the destructor calls it again, so the world must hear of it
    // only once.
    if (quit_) return;
    quit_ = true;
    world_.Quit();
}

}  // namespace app
