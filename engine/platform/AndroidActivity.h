// The app's Android side: methods called by name on the current activity with text, int and bool
// arguments, and text messages it sends back to a named object and method, delivered on the frame loop.
// Off Android there is no activity, unless a test or the desktop ad simulator installs a stand-in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/EngineModule.h"

namespace engine {

using JavaArgument = std::variant<std::string, int, bool>;

class AndroidActivity {
public:
    virtual ~AndroidActivity() = default;
    // Calls a void method; false when the call could not be made (no such method, a Java exception).
    virtual bool Call(std::string_view method, const std::vector<JavaArgument>& arguments) = 0;
    // Calls a boolean method; `fallback` when the call could not be made.
    [[nodiscard]] virtual bool CallBool(std::string_view method, const std::vector<JavaArgument>& arguments,
                                        bool fallback) = 0;

    // The current activity, or nullptr when there is none. Every call made through it is written to the
    // trace ("bridge", "call name(\"text\", 1, true)"), so an installed stand-in need not trace its own.
    // It is a tracing front for the installed activity, not the installed object itself.
    static AndroidActivity* Current();
    // Replaces the current activity (the previous one is destroyed); nullptr leaves none.
    static void Install(std::unique_ptr<AndroidActivity> activity);
    static void Uninstall() { Install(nullptr); }
};

// Messages from the Android side: queued from any thread, delivered on the frame loop by name through the
// component registry (the first active object with that name, every component with that method).
class AndroidMessages {
public:
    static void Send(std::string objectName, std::string methodName, std::string message);
    // Delivers what had been queued when it began (messages sent meanwhile wait for the next frame) to the
    // world's objects; called by the bridge module before components run. A message whose object or method
    // is not there is logged and dropped.
    static void Deliver(World& world);
    // The same, to the current world.
    static void Deliver();
    static size_t Pending();
    // Drops whatever is queued.
    static void Clear();
};

class AndroidBridgeModule final : public EngineModule {
public:
    void EarlyUpdate(World& world) override { AndroidMessages::Deliver(world); }
};

}  // namespace engine
