// The game's window on SDL2 with an OpenGL ES 3.0 context: a resizable portrait window (or full screen),
// vsync, F11 and Alt+Enter to switch full screen, and the bridge from SDL events to the engine: pointer and
// keys into Input (counted in the game's screen, which Screen places in the window), the drawable size into
// Screen, focus into World::Pause, closing into the end of the loop. A hidden window gives an offscreen
// context for screenshots. A phone has none (PhoneWindow.cpp): its activity's GL view shows the frames.
#pragma once

#include <memory>
#include <string>

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include "engine/platform/SdlInput.h"
#endif

struct SDL_Window;

namespace engine {

class World;

struct WindowOptions {
    std::string title = "Chainshot";
    int width = 450;  // window units; portrait phone proportions
    int height = 800;
    bool fullScreen = false;
    bool hidden = false;  // offscreen: nothing shown, nothing reported to Screen
    bool vsync = true;
};

class Window {
public:
    // Opens the window with its GL ES 3.0 context current; nullptr with the reason in `error` when there is
    // no display or no such GL.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    Window() = default;  // closed; Open makes a working one
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the waiting window events; false once the player has closed the window (World::Quit is then
    // left to the caller, after its last frame).
    [[nodiscard]] bool PumpEvents(World& world);
    // Destroys the GL context and makes a new one current, as a phone does when the app pauses; everything
    // the old context held is gone. False (and the reason in `error`) when no new context can be made.
    [[nodiscard]] bool RecreateContext(std::string& error);
    // Shows the drawn frame (waits for the display's refresh with vsync).
    void Present();
    // Fills the window with one colour and shows it at once: something to see while the game loads.
    void ShowColour(float red, float green, float blue);
    // Whether the window covers the desktop (F11 or Alt+Enter switch it while the game runs).
    bool fullScreen() const;
    // Covers the desktop or goes back to a window; the game stays letterboxed in the new size.
    void SetFullScreen(bool on);
    // Whether the swap waits for the display's refresh, so the loop need not sleep.
    bool vsync() const { return vsync_; }

private:
    void ReportSize();
    void Resize(int width, int height, bool fullScreen);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool hidden_ = false;
    bool sdlStarted_ = false;
    bool handlerInstalled_ = false;
    bool vsync_ = false;
    bool paused_ = false;
    bool screenSaverOff_ = false;
    int windowedWidth_ = 0;  // the window's size before it went full screen
    int windowedHeight_ = 0;
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    SdlInput input_;
#endif
};

}  // namespace engine
