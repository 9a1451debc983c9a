// A scene-bound list of calls (target object, component type, method, argument) raised together, plus
// listeners added from code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Argument.h"

namespace engine {

struct MethodInfo;

class EventList {
public:
    struct Binding {
        Ref<GameObject> target;
        std::string component;  // registered type name, or "GameObject" for the object's own calls
        std::string method;
        Argument argument;
    };

    // Calls every binding whose target still exists, then every listener, in order.
    void Invoke() const;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void AddBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    size_t listenerCount() const { return listeners_.size(); }

    // Checks that a binding names a method that exists with a fitting argument; an error text otherwise.
    [[nodiscard]] static std::optional<std::string> Check(const GameObject& target, const Binding& binding);
    // Reads a scene file's list of calls into bindings; each target is resolved once the scene's objects
    // exist and then checked with `check` (an error text refuses the file).
    using BindingCheck = std::function<std::optional<std::string>(const GameObject&, const Binding&)>;
    [[nodiscard]] static std::optional<std::string> ReadBindings(std::vector<Binding>& bindings,
                                                                 const nlohmann::json& j, ReadContext& ctx,
                                                                 BindingCheck check);
    // Calls one binding; false when its target is gone, false and logged when its method is.
    static bool Call(const Binding& binding);

private:
    friend struct FieldTraits<EventList>;
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

// In scene files: [{"target": "Path/To/Object", "component": "Type", "method": "Name", "argument": value}].
template <>
struct FieldTraits<EventList> {
    [[nodiscard]] static std::optional<std::string> Read(EventList& v, const nlohmann::json& j,
                                                         ReadContext& ctx);
    // Bindings are copied with their targets remapped; code listeners are not copied.
    static void Copy(const EventList& from, EventList& to, const RemapTable& remap);
};

}  // namespace engine
