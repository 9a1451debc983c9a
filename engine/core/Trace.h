// The trace of what the game did (events, scenes, sounds, log lines, calls to the Android side, analytics,
// web requests, stored-settings writes), recorded for scenarios; costs nothing when nobody records.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class Trace {
public:
    using Sink = std::function<void(std::string_view kind, std::string_view text)>;

    static bool recording() { return static_cast<bool>(Sink_()); }
    // One line of a kind ("event", "scene", "sound", "log", "bridge", "analytics", "web", "setting", ...).
    static void Write(std::string_view kind, std::string_view text) {
        if (const Sink& sink = Sink_()) sink(kind, text);
    }
    // Installs the recorder (nullptr stops recording).
    static void SetSink(Sink sink) { Sink_() = std::move(sink); }

private:
    static Sink& Sink_();
};

}  // namespace engine
