// A page has no window of the engine's: the page's canvas owns the WebGL context and the page drives the
// frames (app/web). Opening a window there fails and says so.
#if defined(__EMSCRIPTEN__)
#include "engine/platform/Window.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string& error) {
    error = "a page has no window; its canvas draws the game";
    return nullptr;
}

Window::~Window() = default;

bool Window::RecreateContext(std::string& error) {
    error = "a page's canvas makes its own WebGL contexts";
    return false;
}

bool Window::PumpEvents(World&) {
    return true;
}

void Window::Present() {}

int Window::drawableWidth() const {
    return 0;
}

int Window::drawableHeight() const {
    return 0;
}

}  // namespace engine
#endif
