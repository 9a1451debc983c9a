/*
 * Settles the path of a screenshot and hands it to the capturer in a single program-wide slot;
 * having no capturer is logged as information, a failed capture as an error.
 */
#include "engine/render/ScreenCapture.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {
ScreenCapture::Capturer& Slot() {
    static ScreenCapture::Capturer capturer;
    return capturer;
}
}  // namespace

void ScreenCapture::SetCapturer(Capturer capturer) {
    Slot() = std::move(capturer);
}

bool ScreenCapture::CaptureScreenshot(std::string_view fileName) {
    std::filesystem::path path(fileName);
    if (path.is_relative()) path = std::filesystem::path(Application::PersistentDataPath()) / path;
    // An empty std::function tests false, so SetCapturer(nullptr) switches capturing off.
    if (!Slot()) {
        Log::Info("ScreenCapture: no window to capture; " + path.string() + " was not written");
        return false;
    }
    if (!Slot()(path.string())) {
        Log::Error("ScreenCapture: could not write " + path.string());
        return false;
    }
    Log::Info("ScreenCapture: wrote " + path.string());
    return true;
}

}  // namespace engine
