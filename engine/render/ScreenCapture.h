// Saves what the screen shows to a PNG file. The window's renderer provides the capture; without one
// (headless) nothing is written and the log says so.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class ScreenCapture {
public:
    // Captures the frame on screen (the last one drawn) into the file: a bare name lands in the persistent
    // data folder.
    // False when there is nothing to capture from.
    static bool CaptureScreenshot(std::string_view fileName);

    // Installed by the renderer: writes the current frame to the path; false on failure.
    using Capturer = std::function<bool(const std::string& path)>;
    static void SetCapturer(Capturer capturer);
};

}  // namespace engine
