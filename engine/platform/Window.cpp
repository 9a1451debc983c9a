/*
 * Opens an SDL2 window with an OpenGL ES 3.0 context, turns its waiting events into engine input
 * and pauses, and shows finished frames. Open builds the object step by step, and the destructor
 * undoes whichever steps succeeded, so a failed start cleans up by the same path as a normal
 * close. Size changes, whether from the system, a key or a Screen request, end in ReportSize,
 * which gives Screen the pixels really obtained. PumpEvents then reads the game's rectangle back
 * from Screen to place the pointer, so layout and input share one source. A hidden window takes no
 * part in this exchange with Screen.
 */
#include "engine/platform/Window.h"

// Must come before the SDL include: it keeps SDL from renaming the program's main.
#define SDL_MAIN_HANDLED 1
#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // With SDL's own main left out, SDL has to be told that the program started properly before it
    // is initialised.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The context and buffer attributes are read when the window and context are created, so they
    // must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own buffers
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    auto window = std::make_unique<Window>();
    // Set before the next step that can fail, so that an early return still balances the
    // SDL_InitSubSystem above.
    window->sdlStarted_ = true;
    window->hidden_ = options.hidden;
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.hidden ? 64 : options.width, options.hidden ? 64 : options.height, flags);
    if (!window->window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;  // the destructor stops SDL's video again
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("cannot make an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // vsync_ records what was granted, not what was asked: it stays false if the driver refuses
    // the interval.
    window->vsync_ = !options.hidden && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.hidden) SDL_GL_SetSwapInterval(0);

    if (!options.hidden) {
        Window* self = window.get();
        // The handler holds a bare pointer to this window. That works because a Window can't be
        // copied or moved, and its destructor removes the handler.
        Screen::SetResolutionHandler(
            [self](int width, int height, bool fullScreen) { self->Resize(width, height, fullScreen); });
        window->handlerInstalled_ = true;
        window->ReportSize();
    }
    return window;
}

// Keeps the window and replaces only its context. On failure context_ is left null, so the
// destructor won't delete the old one twice and a later call may try again.
bool Window::RecreateContext(std::string& error) {
    if (!window_) {
        error = "the window is closed";
        return false;
    }
    SDL_GL_MakeCurrent(window_, nullptr);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot make an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the context, so the new one needs it set again.
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
    return true;
}

// Undoes Open in reverse: the handler goes first, while the window it points to still exists, and
// the context goes before its window.
Window::~Window() {
    if (handlerInstalled_) Screen::SetResolutionHandler(nullptr);
    if (screenSaverOff_) SDL_EnableScreenSaver();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// With the default aspect range, a 1600x900 drawable gives a game screen 506 wide (900 * 9/16,
// rounded) and 900 high, with its left edge at x = 547.
void Window::ReportSize() {
    if (hidden_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Screen::SetWindowSize(w, h);
}

// Serves Screen::SetResolution. The width and height count only when leaving or staying out of
// full screen, and values of zero or less keep the current size.
void Window::Resize(int width, int height, bool fullScreen) {
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
    ReportSize();
}

namespace {
// Other modifiers rule a key out, so Ctrl+F11 still reaches the game; Caps Lock and Num Lock are
// not tested and don't matter.
bool IsFullScreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11) return (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
    return (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) &&
           !(key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI));
}
}  // namespace

// The desktop flag contains the plain full-screen bit plus another, so the whole mask is compared;
// a non-zero test would also accept exclusive full screen.
bool Window::fullScreen() const {
    return window_ &&
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::SetFullScreen(bool on) {
    if (!window_ || hidden_ || on == fullScreen()) return;
    // The early return above keeps a repeated "on" from overwriting this with the full-screen
    // size. A window opened in full screen has nothing saved, so the sizes stay 0 and leaving
    // skips the resize below.
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Window: cannot switch full screen ") + (on ? "on" : "off") + " (" +
                   SDL_GetError() + ")");
        return;
    }
    // Back to the size it had, also where no window manager restores it.
    if (!on && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    // The game sits letterboxed in the new size, as at any window size.
    ReportSize();
}

bool Window::PumpEvents(World& world) {
    // Keep the display awake when the game asks for it.
    const bool neverSleep = Screen::sleepTimeout() == Screen::NeverSleep;
    if (neverSleep != screenSaverOff_) {
        neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        screenSaverOff_ = neverSleep;
    }
    // Mouse events count in window units but the game in pixels: on a high-density display a
    // 450x800 window may have a 900x1600 drawable.
    int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    const Vector2 windowSize(static_cast<float>(windowW), static_cast<float>(windowH));
    const Vector2 drawableSize(static_cast<float>(drawW), static_cast<float>(drawH));

    // Closing only clears this flag; the loop still drains the events left in the queue.
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Losing focus and entering the background can both arrive for one switch away; the world
        // hears only of changes.
        auto pause = [&](bool paused) {
            if (paused == paused_) return;
            paused_ = paused;
            world.Pause(paused);
        };
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                pause(false);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pause(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pause(false);
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ReportSize();
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_KEYDOWN:
                // F11 and Alt+Enter switch full screen, as in most desktop games; the game does not see them.
                if (IsFullScreenKey(event.key)) {
                    // Auto-repeat is swallowed without switching, or holding the key would flip
                    // the mode over and over.
                    if (!event.key.repeat) SetFullScreen(!fullScreen());
                    break;
                }
                [[fallthrough]];
            default:
                // The pointer counts in the game's screen, which may sit between bars in the window.
                input_.SetGameScreen(
                    Vector2(static_cast<float>(Screen::x()), static_cast<float>(Screen::y())),
                    Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
                if (auto input = input_.Translate(event, windowSize, drawableSize)) Input::Push(*input);
                break;
        }
    }
    return open;
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

// Needs this window's context current. The clear fills whichever framebuffer is bound, and GL's
// clear colour stays at this value afterwards.
void Window::ShowColour(float red, float green, float blue) {
    // Two GL calls through SDL's loader keep this module free of the renderer's GL library.
    using ClearColorFunction = void (*)(float, float, float, float);
    using ClearFunction = void (*)(unsigned);
    constexpr unsigned kColorBufferBit = 0x4000;  // GL_COLOR_BUFFER_BIT
    const auto clearColor = reinterpret_cast<ClearColorFunction>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));
    if (!window_ || !clearColor || !clear) return;
    clearColor(red, green, blue, 1);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
