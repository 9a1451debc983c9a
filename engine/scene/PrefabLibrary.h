// The object templates under assets/prefabs/, read on first use and kept for copying.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class World;

class PrefabLibrary {
public:
    explicit PrefabLibrary(World& world);
    ~PrefabLibrary();

    // The template's root object (never active, only copied); nullptr with the reason when it cannot be read.
    GameObject* Get(std::string_view name, std::string& error);
    // Same, logging the reason.
    GameObject* Get(std::string_view name);
    // Reads the template again from its file (it changed on disk), for the copies made from now on; when it
    // cannot be read, false with the reason, and the template read before stays.
    bool Reload(std::string_view name, std::string& error);

private:
    struct Entry {
        std::vector<std::unique_ptr<GameObject>> objects;
        GameObject* root = nullptr;
    };
    World& world_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> loading_;
};

}  // namespace engine
