// The screen the game draws on: its size in pixels and whether it may dim and sleep.
#pragma once

#include <functional>

namespace engine {

class Screen {
public:
    // A phone's portrait screen until a window says otherwise.
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static float aspect() { return static_cast<float>(width_) / static_cast<float>(height_); }
    static bool fullScreen() { return fullScreen_; }

    // Asks for a window size; the window (when there is one) resizes and reports the size it got.
    // Headless the size is taken as asked.
    using ResolutionHandler = std::function<void(int width, int height, bool fullScreen)>;
    static void SetResolution(int width, int height, bool fullScreen) {
        fullScreen_ = fullScreen;
        if (resolutionHandler_) {
            resolutionHandler_(width, height, fullScreen);
        } else {
            SetSize(width, height);
        }
    }
    static void SetResolutionHandler(ResolutionHandler handler) { resolutionHandler_ = std::move(handler); }

    // Seconds of no input before the screen may sleep; NeverSleep keeps it awake.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline int sleepTimeout_ = SystemSetting;
    static inline bool fullScreen_ = false;
    static inline ResolutionHandler resolutionHandler_;
};

}  // namespace engine
