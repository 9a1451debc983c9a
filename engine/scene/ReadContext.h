// What a field reader may ask of the scene or prefab file being read: references resolved once every
// object exists, and prefab templates by name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Resolver;

class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Resolves an object reference once every object of the scene exists; the callback gets the object
    // (nullptr when the value was null) and answers an error text when the result does not fit.
    using Resolve = std::function<std::optional<std::string>(Resolver&)>;
    virtual void Later(Resolve resolve) = 0;
    // The root object of a prefab template by name (loaded on first use); nullptr and an error text when
    // missing.
    virtual GameObject* Prefab(std::string_view name, std::string& error) = 0;
};

// Finds objects of the scene being read, by path from its roots.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual GameObject* FindObject(std::string_view path) = 0;
};

}  // namespace engine
