#include "app/PlayLoop.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

namespace app {
namespace {

volatile std::sig_atomic_t quitRequested = 0;
void RequestQuit(int) { quitRequested = 1; }

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int Play(const SessionOptions& options, bool headless) {
    if (!headless && !HasDisplay()) {
        std::fprintf(stderr,
                     "chainshot: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Run it on a desktop, or under a virtual display:\n"
                     "    xvfb-run -a -s '-screen 0 720x1280x24' %s\n"
                     "or without any window: chainshot --headless --scenario FILE\n",
                     "./build/chainshot");
        return 2;
    }
    SessionOptions playOptions = options;
    playOptions.headless = headless;
    auto session = GameSession::Start(playOptions);
    if (!session || !session->LoadFirstScene(playOptions)) return 1;

    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);
    engine::Log::Info("Chainshot is running; press Ctrl+C to quit");
    using Clock = std::chrono::steady_clock;
    const auto frameLength = std::chrono::microseconds(16667);
    auto last = Clock::now();
    while (!quitRequested) {
        const auto now = Clock::now();
        const float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        session->Frame(seconds > 0.1f ? 0.1f : seconds);
        std::this_thread::sleep_until(now + frameLength);
    }
    session->Quit();
    return 0;
}

}  // namespace app
