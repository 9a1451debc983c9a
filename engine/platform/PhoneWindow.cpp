// A phone or a page has no window of the engine's: the activity's GL view (or the page's canvas) owns the
// surface and its context, and the Java player (or the page) drives the frames. Opening a window there fails
// and says so.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#include "engine/platform/Window.h"

namespace engine {
namespace {
#if defined(__ANDROID__)
constexpr const char* kNoWindow = "a phone has no window; the activity's GL view draws the game";
constexpr const char* kOwnContexts = "a phone's GL view makes its own contexts";
#else
constexpr const char* kNoWindow = "a page has no window; its canvas draws the game";
constexpr const char* kOwnContexts = "a page's canvas makes its own WebGL contexts";
#endif
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string& error) {
    error = kNoWindow;
    return nullptr;
}

Window::~Window() = default;

bool Window::RecreateContext(std::string& error) {
    error = kOwnContexts;
    return false;
}

bool Window::PumpEvents(World&) {
    return true;
}

void Window::Present() {}

void Window::ShowColour(float, float, float) {}

}  // namespace engine
#endif
