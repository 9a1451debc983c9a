// A multicast notification: an ordered list of handlers, run at once in the order they were added.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Trace.h"

namespace Tamber::Manager {

template <class... Args>
class Event {
public:
    // The name appears in the game's trace each time the event is raised.
    explicit Event(std::string_view name = {}) : name_(name) {}

    // Adds a member function of an object; adding the same pair twice makes it run twice.
    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        handlers_.push_back(
            {KeyOf(owner, method), [owner, method](Args... args) { (owner->*method)(args...); }});
    }
    // Removes one registration of the same object and method (the latest added); nothing if absent.
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        RemoveKey(KeyOf(owner, method));
    }
    // Adds a function identified by an owner token, for code without a member function.
    void Add(const void* owner, std::function<void(Args...)> handler) {
        handlers_.push_back({Key{owner, {}}, std::move(handler)});
    }
    void Remove(const void* owner) { RemoveKey(Key{owner, {}}); }

    // Runs every handler in order; handlers may add, remove or raise during the call. With no handler
    // nothing happens.
    void Raise(Args... args) const {
        if (!name_.empty()) engine::Trace::Write("event", name_);
        if (handlers_.empty()) return;
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& handler : snapshot) handler.call(args...);
    }
    bool empty() const { return handlers_.empty(); }
    size_t count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    struct Key {
        const void* owner;
        std::array<unsigned char, 2 * sizeof(void*)> method;
        bool operator==(const Key&) const = default;
    };
    struct Handler {
        Key key;
        std::function<void(Args...)> call;
    };

    template <class C>
    static Key KeyOf(C* owner, void (C::*method)(Args...)) {
        static_assert(sizeof(method) <= 2 * sizeof(void*));
        Key key{owner, {}};
        std::memcpy(key.method.data(), &method, sizeof(method));
        return key;
    }
    void RemoveKey(const Key& key) {
        for (size_t i = handlers_.size(); i-- > 0;) {
            if (handlers_[i].key == key) {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::string_view name_;
    std::vector<Handler> handlers_;
};

}  // namespace Tamber::Manager
