// The screen the game draws on: its size in pixels, where it sits in the window (the game is portrait: a
// window of another shape shows it centred, with bars), and whether the display may dim and sleep.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

class Screen {
public:
    // The game's screen, in pixels; a phone's portrait screen until a window says otherwise. Everything the
    // game draws, lays out and reads the pointer in is this size.
    static int width() { return width_; }
    static int height() { return height_; }
    // The game's screen fills the whole window: no bars.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        windowWidth_ = width_;
        windowHeight_ = height_;
        x_ = y_ = 0;
    }
    static float aspect() { return static_cast<float>(width_) / static_cast<float>(height_); }
    static bool fullScreen() { return fullScreen_; }

    // The window's drawable size, in pixels. The game's screen becomes the largest centred rectangle in
    // it whose width over height lies in the supported range: bars at the sides of a wider window, above
    // and below a taller one.
    static void SetWindowSize(int width, int height) {
        const int w = width > 0 ? width : 1;
        const int h = height > 0 ? height : 1;
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        int screenW = w, screenH = h;
        if (aspect > maxAspect_) screenW = std::clamp(static_cast<int>(std::lround(h * maxAspect_)), 1, w);
        if (aspect < minAspect_) screenH = std::clamp(static_cast<int>(std::lround(w / minAspect_)), 1, h);
        width_ = screenW;
        height_ = screenH;
        windowWidth_ = w;
        windowHeight_ = h;
        x_ = (w - screenW) / 2;
        y_ = (h - screenH) / 2;
    }
    static int windowWidth() { return windowWidth_; }
    static int windowHeight() { return windowHeight_; }
    // The game's screen's bottom-left corner in the window, pixels from the window's bottom left.
    static int x() { return x_; }
    static int y() { return y_; }
    // The shapes the game lays out well, as width over height; the window's size is applied again.
    static void SetAspectRange(float minAspect, float maxAspect) {
        if (!(minAspect > 0) || !(maxAspect >= minAspect)) return;
        minAspect_ = minAspect;
        maxAspect_ = maxAspect;
        SetWindowSize(windowWidth_, windowHeight_);
    }
    static float minAspect() { return minAspect_; }
    static float maxAspect() { return maxAspect_; }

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

    // Portrait, from a phone's 9:16 to a tall phone's 9:21.
    static constexpr float kPortraitAspect = 9.0f / 16.0f;
    static constexpr float kTallestAspect = 9.0f / 21.0f;

    // Back to a phone's portrait screen with no window, as at start.
    static void Reset() {
        SetAspectRange(kTallestAspect, kPortraitAspect);
        SetSize(720, 1280);
        resolutionHandler_ = nullptr;
        sleepTimeout_ = SystemSetting;
        fullScreen_ = false;
    }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline int windowWidth_ = 720;
    static inline int windowHeight_ = 1280;
    static inline int x_ = 0;
    static inline int y_ = 0;
    static inline float minAspect_ = kTallestAspect;
    static inline float maxAspect_ = kPortraitAspect;
    static inline int sleepTimeout_ = SystemSetting;
    static inline bool fullScreen_ = false;
    static inline ResolutionHandler resolutionHandler_;
};

}  // namespace engine
