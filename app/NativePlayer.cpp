/*
 * Carries a host's surface, touch, pause and Back calls into one game session. Create builds the
 * session and loads the first scene, and hands out a player only when both succeed, so the other
 * methods use the session without a check. Pause and Back leave flags that Frame reads: the first
 * holds back frames, the second makes it send the key's release.
 */
#include "app/NativePlayer.h"

#include <cmath>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"

namespace app {

std::unique_ptr<NativePlayer> NativePlayer::Create(const PlayerOptions& options) {
    engine::RegisterEngineTypes();
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    std::unique_ptr<NativePlayer> player(new NativePlayer(options.headless));
    if (!options.language.empty())
        engine::Application::SetDeviceLanguageOverride(engine::LanguageFromLocale(options.language));
    SessionOptions session;
    session.dataDir = options.dataDir;
    session.cacheDir = options.cacheDir;
    session.assetDir = options.assets;
    session.seed = options.seed;
    session.headless = options.headless;
    session.server = options.server;
    session.display = options.headless ? Display::None : Display::Surface;
    player->session_ = GameSession::Start(session);
    if (!player->session_) return nullptr;
    // Stored-settings writes go to the trace while one is recorded, as in scenarios.
    player->session_->settings().SetWriteObserver(
        [](std::string_view key, const std::optional<engine::StoredValue>& value) {
            if (engine::Trace::recording())
                engine::Trace::Write("setting",
                                     std::string(key) + " = " + (value ? value->ToString() : "(deleted)"));
        });
    if (!player->session_->LoadFirstScene(session)) return nullptr;
    return player;
}

NativePlayer::~NativePlayer() {
    // Create drops a player whose session did not start, and the destructor then runs without one.
    if (!session_) return;
    session_->LoseContext();
    session_->Quit();
    // Cleared after Quit, so settings written while quitting still reach the trace.
    session_->settings().SetWriteObserver(nullptr);
}

bool NativePlayer::SurfaceCreated() {
    if (headless_) return true;
    if (!session_->StartRenderer()) {
        engine::Log::Error("NativePlayer: the GL ES 3.0 renderer could not start on the new surface");
        return false;
    }
    return true;
}

void NativePlayer::SurfaceChanged(int width, int height) {
    engine::Screen::SetSize(width, height);
}

bool NativePlayer::Frame(float seconds) {
    // A paused game still reports a quit request, so the host can finish.
    if (paused_) return !engine::Application::QuitRequested();
    // NaN would pass the upper clamp below, since comparisons with it are false; it counts as 0
    // here, as a negative time does.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    session_->Frame(seconds > kMaxFrameSeconds ? kMaxFrameSeconds : seconds);
    // The release waits until the session's frame has run; pushed together with the press, both
    // would arrive in one frame.
    if (backDown_) {
        backDown_ = false;
        engine::Input::Push({engine::InputEvent::Kind::KeyUp, {0, 0}, engine::KeyCode::Escape});
    }
    return !engine::Application::QuitRequested();
}

void NativePlayer::Touch(TouchPhase phase, float x, float y) {
    using Kind = engine::InputEvent::Kind;
    const Kind kind = phase == TouchPhase::Down   ? Kind::PointerDown
                      : phase == TouchPhase::Move ? Kind::PointerMove
                                                  : Kind::PointerUp;
    // Screen y counts from the bottom: on a surface 1920 pixels high a touch at y 100 becomes
    // 1820.
    engine::Input::Push({kind, {x, static_cast<float>(engine::Screen::height()) - y}, engine::KeyCode::None});
}

void NativePlayer::Pause() {
    if (paused_) return;
    paused_ = true;
    session_->world().Pause(true);
}

void NativePlayer::Resume() {
    if (!paused_) return;
    paused_ = false;
    session_->world().Pause(false);
}

void NativePlayer::Back() {
    engine::Input::Push({engine::InputEvent::Kind::KeyDown, {0, 0}, engine::KeyCode::Escape});
    backDown_ = true;
}

}  // namespace app
