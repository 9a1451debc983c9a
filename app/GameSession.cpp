#include "app/GameSession.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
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
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Time::Reset();

    auto session = std::make_unique<GameSession>(options);
    session->world_.MakeCurrent();
    const std::filesystem::path file = std::filesystem::path(engine::Application::PersistentDataPath()) / "settings.db";
    session->settings_ = engine::StoredSettings::Open(file);
    if (!session->settings_) {
        engine::Log::Error("Cannot open the stored settings at " + file.string());
        return nullptr;
    }
    engine::StoredSettings::SetCurrent(session->settings_.get());
    engine::Input::Reset();
    session->world_.AddModule(session->inputModule_);
    session->world_.AddModule(session->settingsModule_);
    session->world_.AddModule(session->physicsModule_);
    session->world_.AddModule(session->audioModule_);
    return session;
}

GameSession::GameSession(const SessionOptions& options)
    : audioModule_(options.headless ? engine::AudioBackendKind::Null : engine::AudioBackendKind::OpenAl) {}

GameSession::~GameSession() {
    Quit();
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
