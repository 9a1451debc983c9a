// The game as a phone runs it: created by the app's activity, drawn by its GL view one frame at a time,
// fed its touches, paused, resumed, told of Back and destroyed. libchainshot.so drives it for the Java
// player; nothing here knows JNI, so it runs in tests as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSession.h"

namespace app {

struct PlayerOptions {
    std::string dataDir;    // the app's own files folder; empty: the default data folder
    std::string cacheDir;   // the app's cache folder (downloaded pictures); empty: the default one
    std::string language;   // the device's locale ("zh-CN", "de_DE"); empty: read from the environment
    std::string assets;     // a folder or a zip archive of the assets; empty: the current source
    bool headless = false;  // no GL and no sound card: the surface calls only set the screen size
    std::string server;     // empty: the server named in config/server.json
    std::optional<uint32_t> seed;
};

enum class TouchPhase { Down, Move, Up };

class NativePlayer {
public:
    // The longest frame the game takes: a stall (the app in the background, a debugger) is one slow frame.
    static constexpr float kMaxFrameSeconds = 0.1f;

    // Sets up the session and loads the first scene of the build list; nullptr (and logged) when the
    // assets or the stored settings cannot be opened or there is no first scene.
    static std::unique_ptr<NativePlayer> Create(const PlayerOptions& options);
    // Destroys the game: the stored settings are written. The GL context may be gone already, so GL
    // objects are left to it.
    ~NativePlayer();
    NativePlayer(const NativePlayer&) = delete;
    NativePlayer& operator=(const NativePlayer&) = delete;

    // The GL view made a context current (first start, or again after a pause lost the old one): the
    // renderer (re)makes everything on it. False (and logged) when the renderer cannot start.
    bool SurfaceCreated();
    // The surface's size in pixels.
    void SurfaceChanged(int width, int height);
    // One frame of `seconds` (clamped to 0..kMaxFrameSeconds); nothing while paused. False once the game
    // asks to leave the app: the activity then finishes.
    bool Frame(float seconds);
    // A touch of the primary finger in surface pixels, origin at the top left as Android gives them.
    void Touch(TouchPhase phase, float x, float y);
    // The app goes to the background: stored settings written, sounds held, game time stopped (frames are
    // ignored until Resume).
    void Pause();
    void Resume();
    // The Back key: the engine's Escape key, down for one frame, up on the next.
    void Back();

    bool paused() const { return paused_; }
    GameSession& session() { return *session_; }

private:
    explicit NativePlayer(bool headless) : headless_(headless) {}

    std::unique_ptr<GameSession> session_;
    bool headless_;
    bool paused_ = false;
    bool backDown_ = false;  // Back went down in the coming frame; it goes up after it
};

}  // namespace app
