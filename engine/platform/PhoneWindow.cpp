// A phone has no window of the engine's: the activity's GL view owns the surface and its context, and the
// Java player drives the frames. Opening a window there fails and says so.
#if defined(__ANDROID__)
#include "engine/platform/Window.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string& error) {
    error = "a phone has no window; the activity's GL view draws the game";
    return nullptr;
}

Window::~Window() = default;

bool Window::RecreateContext(std::string& error) {
    error = "a phone's GL view makes its own contexts";
    return false;
}

bool Window::PumpEvents(World&) {
    return true;
}

void Window::Present() {}

void Window::ShowColour(float, float, float) {}

int Window::drawableWidth() const {
    return 0;
}

int Window::drawableHeight() const {
    return 0;
}

}  // namespace engine
#endif
