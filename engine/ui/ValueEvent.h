// A scene-bound list of calls raised with a value (a slider's float, a toggle's bool), plus listeners
// added from code that get the value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/events/EventList.h"
#include "engine/scene/Argument.h"

namespace engine {

namespace detail {
// A binding without an argument hands the raised value to a method taking that kind; one with an
// argument calls with it, as an EventList does.
[[nodiscard]] std::optional<std::string> ReadValueBindings(std::vector<EventList::Binding>& bindings,
                                                           const nlohmann::json& j, ReadContext& ctx,
                                                           ArgumentKind valueKind);
void CallValueBindings(const std::vector<EventList::Binding>& bindings, const Argument& value);
}  // namespace detail

template <class T>
class ValueEvent {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "a float or a bool event");

public:
    // Calls every binding whose target still exists, then every listener, in order.
    void Invoke(T value) const {
        detail::CallValueBindings(bindings_, std::is_same_v<T, float>
                                                 ? Argument::Float(static_cast<float>(value))
                                                 : Argument::Bool(static_cast<bool>(value)));
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
            auto listener = listeners_[i];
            listener(value);
        }
    }
    void AddListener(std::function<void(T)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void AddBinding(EventList::Binding binding) { bindings_.push_back(std::move(binding)); }
    const std::vector<EventList::Binding>& bindings() const { return bindings_; }
    size_t listenerCount() const { return listeners_.size(); }

private:
    friend struct FieldTraits<ValueEvent<T>>;
    std::vector<EventList::Binding> bindings_;
    std::vector<std::function<void(T)>> listeners_;
};

// In scene files like an EventList: [{"target", "component", "method", "argument"}]; leave the argument
// out to receive the value.
template <class T>
struct FieldTraits<ValueEvent<T>> {
    [[nodiscard]] static std::optional<std::string> Read(ValueEvent<T>& v, const nlohmann::json& j,
                                                         ReadContext& ctx) {
        return detail::ReadValueBindings(v.bindings_, j, ctx,
                                         std::is_same_v<T, float> ? ArgumentKind::Float : ArgumentKind::Bool);
    }
    static void Copy(const ValueEvent<T>& from, ValueEvent<T>& to, const RemapTable& remap) {
        to.bindings_ = from.bindings_;
        for (EventList::Binding& binding : to.bindings_) {
            FieldTraits<Ref<GameObject>>::Copy(binding.target, binding.target, remap);
        }
    }
};

}  // namespace engine
