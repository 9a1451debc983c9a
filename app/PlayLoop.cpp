/*
 * Runs a session in one of two loops and turns the outcome into an exit code. A screenshot run
 * steps fixed 1/60 s frames until the session finishes, without looking at the real clock.
 * Otherwise measured time drives the frames until a signal, the game or the window asks to quit.
 */
#include "app/PlayLoop.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace app {
namespace {

// A signal handler may do very little, so it only sets this flag, and the loop checks it before
// each frame.
volatile std::sig_atomic_t quitRequested = 0;
void RequestQuit(int) {
    quitRequested = 1;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

constexpr float kMaxFrameSeconds = 0.1f;  // a stall (a dragged window, a breakpoint) counts as one slow frame
constexpr float kScreenshotFrame = 1.0f / 60.0f;

// Up to the screenshot's moment on fixed frames, as a scenario would run, then the picture and out.
int RunToScreenshot(GameSession& session) {
    while (!session.finished()) session.Frame(kScreenshotFrame);
    session.Quit();
    return *session.finished();
}

}  // namespace

bool DisplayAvailable(const char* what) {
    if (HasDisplay()) return true;
    std::fprintf(stderr,
                 "chainshot: %s needs a display (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run it on a desktop, or under a virtual display:\n"
                 "    xvfb-run -a -s '-screen 0 720x1280x24' ./build/chainshot ...\n"
                 "or without any window: chainshot --headless --scenario FILE\n",
                 what);
    return false;
}

int Play(const SessionOptions& options, bool headless) {
    SessionOptions playOptions = options;
    playOptions.headless = headless;
    // A screenshot takes precedence over headless: it still needs a GL context, while headless
    // then only silences the sound.
    if (playOptions.screenshot) {
        playOptions.display = Display::Offscreen;
    } else if (!headless) {
        playOptions.display = Display::Window;
    }
    if (playOptions.display != Display::None &&
        !DisplayAvailable(playOptions.screenshot ? "a screenshot" : "playing in a window")) {
        // 2 means no display; 1 below means the session or its first scene failed.
        return 2;
    }
    auto session = GameSession::Start(playOptions);
    if (!session || !session->LoadFirstScene(playOptions)) return 1;
    if (playOptions.screenshot) return RunToScreenshot(*session);

    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);
    engine::Log::Info(headless ? "Chainshot is running headless; press Ctrl+C to quit"
                               : "Chainshot is running");
    using Clock = std::chrono::steady_clock;
    const auto frameLength = std::chrono::microseconds(16667);
    // Started after loading, so the load time does not enter the first frame.
    auto last = Clock::now();
    while (!quitRequested && !engine::Application::QuitRequested() && session->PumpEvents()) {
        const auto now = Clock::now();
        const float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        session->Frame(seconds > kMaxFrameSeconds ? kMaxFrameSeconds : seconds);
        // With vsync the swap paces the loop; otherwise sleep out the rest of a 60 Hz frame.
        if (!session->vsync()) std::this_thread::sleep_until(now + frameLength);
    }
    session->Quit();
    return 0;
}

}  // namespace app
