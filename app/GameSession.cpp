#include "app/GameSession.h"

#include "kit/localization/LocalizationManager.h"
#include "kit/manager/TamberManager.h"
#include "kit/utils/ServerAddress.h"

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
// An installed game reads the assets installed with it, share/chainshot/assets beside its bin folder, not
// the source tree it was built from.
std::optional<std::filesystem::path> InstalledAssetFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    std::filesystem::path installed = program.parent_path().parent_path() / "share" / "chainshot" / "assets";
    if (!std::filesystem::is_directory(installed, error)) return std::nullopt;
    return installed;
}

// Reads the assets from a folder or from a zip archive of an asset folder's contents; an empty path keeps
// the source there is. False (and logged) when the archive cannot be opened.
bool UseAssets(const std::string& assets) {
    if (assets.empty()) return true;
    std::error_code error;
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

}  // namespace

std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 16384)
            return std::nullopt;
        return value;
    };
    const auto width = number(text.substr(0, x));
    const auto height = number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair(*width, *height);
}

std::unique_ptr<GameSession> GameSession::Start(const SessionOptions& options) {
    if (options.assetDir.empty()) {
        if (auto installed = InstalledAssetFolder()) engine::Assets::SetRoot(*installed);
    } else if (!UseAssets(options.assetDir)) {
        return nullptr;
    }
    engine::Application::ClearQuit();
    Tamber::Manager::TamberManager::enableDebug = options.debugLog;
    Tamber::Utils::ServerAddress::Override(options.server);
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
    backendOptions.present = present_ || !window_;
    if (samples_) backendOptions.samples = *samples_;
    auto backend = engine::GlRenderBackend::Create(backendOptions);
    if (!backend) return false;
    uiPainter_ = std::make_unique<engine::UiGlPainter>();
    engine::GlRenderBackend* gl = backend.get();
    uiPainter_->SetTextureLookup(
        [gl](const std::shared_ptr<engine::Texture>& texture) { return gl->GpuTextureOf(texture); });
    gl->SetOverlay([this](int width, int height) {
        uiList_.Build(world_);
        uiPainter_->Draw(uiList_, width, height);
        return uiPainter_->drawCalls();
    });
    renderModule_.SetBackend(std::move(backend));
    gl_ = gl;
    return true;
}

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
        // Frames before the picture's moment need not be drawn.
        renderModule_.SetDrawing(engine::Time::unscaledTime() + seconds + slack >= screenshot_->at);
    }
    if (contextLossAt_ && window_ && engine::Time::unscaledTime() + slack >= *contextLossAt_) {
        contextLossAt_.reset();
        RecreateContext();
    }
    const auto began = FrameStatsOverlay::Clock::now();
    world_.Frame(seconds);
    if (frameStats_)
        frameStats_->Frame(began, FrameStatsOverlay::Clock::now(), renderModule_.backend().lastStats());
    if (presenting_) window_->Present();
    if (screenshot_ && !finished_ && engine::Time::unscaledTime() + slack >= screenshot_->at) {
        const bool written = renderModule_.Capture(screenshot_->file);
        if (written) engine::Log::Info("Screenshot: wrote " + screenshot_->file);
        finished_ = written ? 0 : 1;
    }
}

GameSession::GameSession(const SessionOptions& options)
    : audioModule_(options.headless ? engine::AudioBackendKind::Null : engine::AudioBackendKind::OpenAl) {}

GameSession::~GameSession() {
    Quit();
    if (fakeAds_) engine::AndroidActivity::Uninstall();
    if (engine::StoredSettings::Current() == settings_.get()) engine::StoredSettings::SetCurrent(nullptr);
}

bool GameSession::LoadFirstScene(const SessionOptions& options) {
    engine::SceneManager& scenes = world_.scenes();
    if (!options.firstScene.empty()) return scenes.LoadNow(options.firstScene);
    if (scenes.buildList().empty()) {
        engine::Log::Error("The build list " + scenes.buildListPath() + " names no scene (looked for " +
                           engine::Assets::Describe(scenes.buildListPath()) + ")");
        return false;
    }
    return scenes.LoadNow(scenes.buildList().front());
}

void GameSession::Quit() {
    if (quit_) return;
    quit_ = true;
    world_.Quit();
}

}  // namespace app
