// The game in a page: the page (web/chainshot-page.js) creates it, makes the canvas's WebGL 2 context,
// and drives its frames from requestAnimationFrame, feeding it touches, the mouse, keys, the page's
// visibility and a lost context. The Android side's calls go to the page's bridge object
// (window.chainshotBridge), and its messages come back through chainshot_send_message. Stored settings
// live in an IndexedDB-backed folder that the page writes out whenever the settings file changes.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/NativePlayer.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioSteps.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"

// The page's side of the bridge, the opener of addresses and the writer of the stored files.
EM_JS(int, chainshot_page_bridge_call,
      (const char* method, const char* arguments, int wantsBool, int fallback), {
          return Module.chainshotBridgeCall(UTF8ToString(method), JSON.parse(UTF8ToString(arguments)),
                                            !!wantsBool, !!fallback);
      });
EM_JS(int, chainshot_page_open_url, (const char* url),
      { return Module.chainshotOpenUrl(UTF8ToString(url)); });
EM_JS(void, chainshot_page_store_files, (), { Module.chainshotStoreFiles(); });
EM_JS(void, chainshot_page_trace_line, (double time, const char* kind, const char* text),
      { Module.chainshotTraceLine(time, UTF8ToString(kind), UTF8ToString(text)); });

namespace {

// The Android side's 18 calls, answered by the page's bridge object.
class PageActivity final : public engine::AndroidActivity {
public:
    bool Call(std::string_view method, const std::vector<engine::JavaArgument>& arguments) override {
        return chainshot_page_bridge_call(std::string(method).c_str(), Encode(arguments).c_str(), 0, 0) != 0;
    }
    bool CallBool(std::string_view method, const std::vector<engine::JavaArgument>& arguments,
                  bool fallback) override {
        return chainshot_page_bridge_call(std::string(method).c_str(), Encode(arguments).c_str(), 1,
                                          fallback ? 1 : 0) != 0;
    }

private:
    static std::string Encode(const std::vector<engine::JavaArgument>& arguments) {
        nlohmann::json list = nlohmann::json::array();
        for (const engine::JavaArgument& argument : arguments)
            std::visit([&](const auto& value) { list.push_back(value); }, argument);
        return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
};

struct PageState {
    std::unique_ptr<app::NativePlayer> player;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string settingsFile;
    long long settingsStamp = -1;  // size and change time of the settings file and its log when last stored
    bool pressOnBar = false;
    std::string scenarioTrace;
    int logSink = -1;
};

PageState& State() {
    static PageState state;
    return state;
}

long long FileStamp(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return 0;
    return static_cast<long long>(info.st_size) * 1000003 +
           static_cast<long long>(info.st_mtim.tv_sec) * 1000 +
           static_cast<long long>(info.st_mtim.tv_nsec / 1000000);
}

// Writes the stored files out to IndexedDB when the settings file (or its write-ahead log) changed.
void StoreFilesIfChanged() {
    PageState& state = State();
    if (state.settingsFile.empty()) return;
    const long long stamp = FileStamp(state.settingsFile) * 31 + FileStamp(state.settingsFile + "-wal");
    if (stamp == state.settingsStamp) return;
    state.settingsStamp = stamp;
    chainshot_page_store_files();
}

engine::KeyCode KeyFromPage(const std::string& key) {
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") return engine::KeyCode::Escape;
    if (key == " ") return engine::KeyCode::Space;
    if (key == "Enter") return engine::KeyCode::Return;
    if (key == "Backspace") return engine::KeyCode::Backspace;
    if (key == "Tab") return engine::KeyCode::Tab;
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9')
            return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (c - '0'));
    }
    return engine::KeyCode::None;
}

}  // namespace

extern "C" {

// Sets up the game on the assets archive and the data folder (already mounted and loaded by the page);
// 1 on success.
// With `trace`, every trace line goes to the page as well (Module.chainshotTraceLine). A `server` address
// (e.g. the page's own origin) is asked for the ads configuration and the promotion record instead of the
// one in config/server.json, as the desktop's --server does.
EMSCRIPTEN_KEEPALIVE int chainshot_create(const char* dataDir, const char* language, const char* assets,
                                          int trace, const char* server) {
    PageState& state = State();
    state.player.reset();
    if (state.logSink >= 0) engine::Log::RemoveSink(state.logSink);
    state.logSink = -1;
    // The log in the trace too, as scenarios write it.
    if (trace)
        state.logSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
            engine::Trace::Write(level == engine::LogLevel::Error ? "error" : "log", text);
        });
    engine::Trace::SetSink(trace ? engine::Trace::Sink([](std::string_view kind, std::string_view text) {
        chainshot_page_trace_line(engine::Time::unscaledTime(), std::string(kind).c_str(),
                                  std::string(text).c_str());
    })
                                 : nullptr);
    engine::AndroidActivity::Install(std::make_unique<PageActivity>());
    engine::Application::SetUrlOpener(
        [](std::string_view url) { return chainshot_page_open_url(std::string(url).c_str()) != 0; });
    app::PlayerOptions options;
    options.dataDir = dataDir;
    options.language = language;
    options.assets = assets;
    options.server = server;
    state.player = app::NativePlayer::Create(options);
    if (!state.player) return 0;
    state.settingsFile = state.player->session().settings().file().string();
    state.settingsStamp = -1;
    StoreFilesIfChanged();
    return 1;
}

// Makes a WebGL 2 context on the page's canvas (selector "#canvas") current; 1 on success.
EMSCRIPTEN_KEEPALIVE int chainshot_make_context() {
    PageState& state = State();
    if (state.context) {
        emscripten_webgl_destroy_context(state.context);
        state.context = 0;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the renderer multisamples its own frame where the GPU can
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    state.context = emscripten_webgl_create_context("#canvas", &attributes);
    if (state.context <= 0) {
        engine::Log::Error("WebPlayer: the page's canvas gives no WebGL 2 context");
        state.context = 0;
        return 0;
    }
    emscripten_webgl_make_context_current(state.context);
    return 1;
}

// Starts the renderer on a new context, the first time and after a lost context came back; 1 on success.
EMSCRIPTEN_KEEPALIVE int chainshot_surface_created() {
    PageState& state = State();
    if (!state.player || !chainshot_make_context()) return 0;
    return state.player->SurfaceCreated() ? 1 : 0;
}

// The canvas lost its WebGL context: the renderer's objects went with it, frames draw nothing until the
// context comes back (chainshot_surface_created again).
EMSCRIPTEN_KEEPALIVE void chainshot_context_lost() {
    PageState& state = State();
    if (state.player) state.player->session().LoseContext();
}

// The canvas's size in device pixels: the portrait game sits in it between bars.
EMSCRIPTEN_KEEPALIVE void chainshot_surface_changed(int width, int height) {
    engine::Screen::SetWindowSize(width, height);
}

// One frame; 0 once the game asks to leave (the page then shows that it has ended).
EMSCRIPTEN_KEEPALIVE int chainshot_frame(float seconds) {
    PageState& state = State();
    if (!state.player) return 0;
    const bool running = state.player->Frame(seconds);
    StoreFilesIfChanged();
    return running ? 1 : 0;
}

// The primary pointer (a finger or the left mouse button) in canvas pixels from its top left: 0 down,
// 1 move, 2 up. A press on a bar beside the game is no press, up to its release.
EMSCRIPTEN_KEEPALIVE void chainshot_pointer(int phase, float x, float y) {
    PageState& state = State();
    if (!state.player || phase < 0 || phase > 2) return;
    using Kind = engine::InputEvent::Kind;
    const Kind kind = phase == 0 ? Kind::PointerDown : phase == 1 ? Kind::PointerMove : Kind::PointerUp;
    const engine::Vector2 position{
        x - static_cast<float>(engine::Screen::x()),
        static_cast<float>(engine::Screen::windowHeight()) - y - static_cast<float>(engine::Screen::y())};
    if (kind == Kind::PointerDown)
        state.pressOnBar = position.x < 0 || position.y < 0 || position.x >= engine::Screen::width() ||
                           position.y >= engine::Screen::height();
    if (state.pressOnBar) {
        if (kind == Kind::PointerUp) state.pressOnBar = false;
        return;
    }
    engine::Input::Push({kind, position, engine::KeyCode::None});
}

// A key by the page's KeyboardEvent.key; Escape is Back.
EMSCRIPTEN_KEEPALIVE void chainshot_key(int down, const char* key) {
    PageState& state = State();
    if (!state.player) return;
    const engine::KeyCode code = KeyFromPage(key);
    if (code == engine::KeyCode::None) return;
    if (code == engine::KeyCode::Escape) {
        if (down) state.player->Back();
        return;
    }
    engine::Input::Push(
        {down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp, {0, 0}, code});
}

// The page was hidden or shown: game time stops and the stored settings are written, as on a phone.
EMSCRIPTEN_KEEPALIVE void chainshot_pause() {
    PageState& state = State();
    if (!state.player) return;
    state.player->Pause();
    StoreFilesIfChanged();
}

EMSCRIPTEN_KEEPALIVE void chainshot_resume() {
    if (State().player) State().player->Resume();
}

EMSCRIPTEN_KEEPALIVE int chainshot_paused() {
    return State().player && State().player->paused() ? 1 : 0;
}

// The game clock, for the page's checks.
EMSCRIPTEN_KEEPALIVE double chainshot_game_time() {
    return engine::Time::time();
}

// A message from the page's bridge to a scene object's method, delivered on the next frame.
EMSCRIPTEN_KEEPALIVE void chainshot_send_message(const char* object, const char* method, const char* text) {
    engine::AndroidMessages::Send(object, method, text);
}

// Where an active object (by path, "Canvas/Home Screen/Start Button") sits on the canvas, in canvas pixels
// from the top left, with the active scene: {"scene": ..., "found": bool, "x", "y", "width", "height"}.
EMSCRIPTEN_KEEPALIVE const char* chainshot_probe(const char* path) {
    static std::string answer;
    nlohmann::json out;
    PageState& state = State();
    out["found"] = false;
    if (state.player) {
        engine::World& world = state.player->session().world();
        out["scene"] = world.scenes().activeName();
        if (engine::GameObject* object = world.Find(path)) {
            if (auto* rect = object->GetComponent<engine::RectTransform>()) {
                const engine::Rect box = rect->GetScreenRect();
                out["found"] = true;
                out["x"] = box.x + static_cast<float>(engine::Screen::x());
                out["y"] = static_cast<float>(engine::Screen::windowHeight()) -
                           (box.y + box.height + static_cast<float>(engine::Screen::y()));
                out["width"] = box.width;
                out["height"] = box.height;
            }
        }
    }
    out["screen"] = {engine::Screen::x(), engine::Screen::y(), engine::Screen::width(),
                     engine::Screen::height()};
    answer = out.dump();
    return answer.c_str();
}

// Runs a scenario file headless (in the page's file system) and gives its trace as text. With a screenshot
// file, draws on the canvas's context and writes the frame at `at` seconds as a PNG.
EMSCRIPTEN_KEEPALIVE const char* chainshot_run_scenario(const char* file, const char* screenshot, double at) {
    PageState& state = State();
    state.player.reset();
    if (state.logSink >= 0) engine::Log::RemoveSink(state.logSink);
    state.logSink = -1;
    engine::AndroidActivity::Uninstall();
    engine::RegisterEngineTypes();
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    app::RegisterScenarioSteps();
    app::SessionOptions options;
    options.assetDir = "/chainshot-assets.zip";
    if (screenshot && *screenshot) {
        options.screenshot = app::ScreenshotRequest{screenshot, at};
        options.display = app::Display::Surface;
        options.samples = 4;  // as the desktop's pictures of the game are taken
        options.headless = true;
    }
    std::ostringstream out;
    const int code = app::RunScenario(file, options, out);
    state.scenarioTrace = out.str();
    if (code != 0) state.scenarioTrace += "exit " + std::to_string(code) + "\n";
    return state.scenarioTrace.c_str();
}

}  // extern "C"
