#include "app/GameSession.h"

#include "kit/localization/LocalizationManager.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace app {

std::unique_ptr<GameSession> GameSession::Start(const SessionOptions& options) {
    if (!options.assetDir.empty()) engine::Assets::SetRoot(options.assetDir);
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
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
    if (options.display != Display::None && !session->OpenDisplay(options)) return nullptr;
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
    std::string error;
    window_ = engine::Window::Open(windowOptions, error);
    if (!window_) {
        std::fprintf(stderr, "chainshot: nothing to draw on: %s\n", error.c_str());
        return false;
    }
    engine::GlBackendOptions backendOptions;
    backendOptions.present = !windowOptions.hidden;
    auto backend = engine::GlRenderBackend::Create(backendOptions);
    if (!backend) {
        std::fprintf(stderr, "chainshot: the GL ES 3.0 renderer could not start (see the log above)\n");
        return false;
    }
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
    presenting_ = !windowOptions.hidden;
    return true;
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
        engine::Log::Error("The build list (scenes/build.json) names no scene");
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
