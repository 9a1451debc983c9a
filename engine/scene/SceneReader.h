// Reads a scene or prefab file into objects held aside; nothing reaches the world unless all of it is valid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/ReadContext.h"

namespace engine {

class World;

class SceneReader final : public ReadContext, public Resolver {
public:
    // `fileLabel` names the file in error texts; templates (prefabs) are read as assets.
    SceneReader(World& world, std::string fileLabel, bool asAsset);

    // {"objects": [object...]}
    [[nodiscard]] bool ReadScene(const nlohmann::json& document);
    // {"object": object}
    [[nodiscard]] bool ReadPrefab(const nlohmann::json& document);

    // What failed: the file, the object path, the component and the field.
    const std::string& error() const { return error_; }
    std::vector<std::unique_ptr<GameObject>> TakeObjects() { return std::move(objects_); }
    const std::vector<GameObject*>& roots() const { return roots_; }

    // ReadContext and Resolver.
    void Later(Resolve resolve) override;
    GameObject* Prefab(std::string_view name, std::string& error) override;
    GameObject* FindObject(std::string_view path) override;

private:
    // Objects nested deeper than this (a root is depth 1) are refused.
    static constexpr int kMaxObjectDepth = 48;
    [[nodiscard]] bool ReadObject(const nlohmann::json& value, Transform* parent,
                                  const std::string& parentPath, int depth);
    [[nodiscard]] bool ReadComponent(GameObject& object, const nlohmann::json& value,
                                     const std::string& path);
    bool ResolveAll();
    bool Fail(const std::string& where, const std::string& what);

    struct Pending {
        std::string where;
        Resolve resolve;
    };

    World& world_;
    std::string fileLabel_;
    bool asAsset_;
    // The field being read, for Later(): its component's place and its name (kept apart so that reading a
    // field builds no text unless it is needed).
    std::string componentWhere_;
    std::string fieldName_;
    std::string FieldWhere() const;
    std::string error_;
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
