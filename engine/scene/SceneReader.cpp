/*
 * Builds GameObjects from parsed JSON in two passes. ReadScene and ReadPrefab send each top object
 * through ReadObject, which recurses into children and has ReadComponent create components from
 * the registry and pass each field to its registered reader. References that need the finished
 * tree are queued through Later and settled by ResolveAll at the end. A failure goes through Fail,
 * which drops all that was built, so a caller gets a full tree or nothing. The objects stay
 * unattached here, so no Awake or OnEnable runs while reading.
 */
#include "engine/scene/SceneReader.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonCheck.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// The complete set of keys an object may carry. ReadObject refuses others, so a misspelt "postion"
// fails the load instead of leaving the object quietly at its default place.
const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                   "rotation", "scale", "components", "children"};

bool IsObjectKey(const std::string& key) {
    for (const char* known : kObjectKeys) {
        if (key == known) return true;
    }
    return false;
}
}  // namespace

SceneReader::SceneReader(World& world, std::string fileLabel, bool asAsset)
    : world_(world), fileLabel_(std::move(fileLabel)), asAsset_(asAsset) {}

// Returns false so that callers can write return Fail(...). An empty `where` is left out of the
// text together with its colon.
bool SceneReader::Fail(const std::string& where, const std::string& what) {
    // The text is built before the lists are cleared, because ResolveAll passes a `where` that
    // lives inside pending_. The roots and queued resolves may point at the objects, so all three
    // lists go together.
    error_ = fileLabel_ + ": " + (where.empty() ? "" : where + ": ") + what;
    objects_.clear();
    roots_.clear();
    pending_.clear();
    return false;
}

bool SceneReader::ReadScene(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        return Fail("", "a scene file is {\"objects\": [...]}");
    }
    // Roots start at depth 1 with an empty path, so with a limit of 48 a chain of 48 objects loads
    // and the 49th level is refused.
    for (const auto& object : document["objects"]) {
        if (!ReadObject(object, nullptr, "", 1)) return false;
    }
    return ResolveAll();
}

bool SceneReader::ReadPrefab(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("object") || !document["object"].is_object()) {
        return Fail("", "a prefab file is {\"object\": {...}}");
    }
    if (!ReadObject(document["object"], nullptr, "", 1)) return false;
    return ResolveAll();
}

// A null parent makes a root. The path of names joined with '/' serves only the error texts, while
// the depth bounds the recursion.
bool SceneReader::ReadObject(const nlohmann::json& value, Transform* parent, const std::string& parentPath,
                             int depth) {
    if (depth > kMaxObjectDepth) {
        // The path holds the names of all the ancestors and can be very long by now, so only its
        // first 200 characters are shown.
        return Fail("object \"" + parentPath.substr(0, 200) + "...\"",
                    "children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    if (!value.is_object())
        return Fail(parentPath.empty() ? "" : "object \"" + parentPath + "\"", "an object must be {...}");
    if (value.contains("name") && !value["name"].is_string()) {
        return Fail(parentPath.empty() ? "" : "object \"" + parentPath + "\"", "name must be a text");
    }
    // An object without a name is called "GameObject", and its path shows that too, as in
    // "Door/GameObject".
    const std::string name =
        value.contains("name") && value["name"].is_string() ? value["name"].get<std::string>() : "GameObject";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = "object \"" + path + "\"";
    for (const auto& [key, item] : value.items()) {
        if (!IsObjectKey(key)) return Fail(where, "unknown key \"" + key + "\"");
    }

    // Owned by objects_ before the remaining checks, so a later Fail frees it. The vector may grow
    // during the recursion, but it holds pointers, so this reference stays valid.
    objects_.push_back(std::make_unique<GameObject>(world_, name));
    GameObject& object = *objects_.back();
    object.isAsset_ = asAsset_;
    if (parent) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
    } else {
        roots_.push_back(&object);
    }

    if (value.contains("tag")) {
        if (!value["tag"].is_string()) return Fail(where, "tag must be a text");
        object.tag_ = value["tag"].get<std::string>();
    }
    if (value.contains("layer")) {
        // Starts out of range, so only a value that was really read can pass. 0 and 31 are
        // accepted, 32 is refused.
        int layer = -1;
        if (ReadJson(value["layer"], layer) || layer < 0 || layer > 31)
            return Fail(where, "layer must be a whole number 0..31");
        object.layer_ = layer;
    }
    if (value.contains("active")) {
        if (!value["active"].is_boolean()) return Fail(where, "active must be true or false");
        object.activeSelf_ = value["active"].get<bool>();
    }

    if (value.contains("components")) {
        if (!value["components"].is_array()) return Fail(where, "components must be a list");
        for (const auto& component : value["components"]) {
            if (!ReadComponent(object, component, path)) return false;
        }
    }

    // Placement after the components: an interface rectangle may have replaced the Transform.
    Transform& transform = object.transform();
    if (value.contains("position")) {
        Vector3 position;
        // Three floats are written starting at x, which relies on x, y and z lying next to each
        // other in Vector3.
        if (auto e = ReadJsonFloats(value["position"], &position.x, 3, "[x, y, z]"))
            return Fail(where, "position: " + *e);
        transform.SetLocalPosition(position);
    }
    if (value.contains("rotation")) {
        Vector3 euler;
        if (auto e = ReadJsonFloats(value["rotation"], &euler.x, 3, "[x, y, z]"))
            return Fail(where, "rotation: " + *e);
        transform.SetLocalEulerAngles(euler);
    }
    if (value.contains("scale")) {
        const auto& scale = value["scale"];
        Vector3 s;
        float uniform = 0;
        // A single number scales all axes alike: 2 gives (2, 2, 2). Anything else must be a list
        // of three.
        if (scale.is_number()) {
            if (auto e = ReadJson(scale, uniform)) return Fail(where, "scale: " + *e);
            s = Vector3(uniform);
        } else if (auto e = ReadJsonFloats(scale, &s.x, 3, "[x, y, z]")) {
            return Fail(where, "scale: " + *e);
        }
        transform.SetLocalScale(s);
    }

    if (value.contains("children")) {
        if (!value["children"].is_array()) return Fail(where, "children must be a list");
        for (const auto& child : value["children"]) {
            // Children are read last and hang on transform_ as it is now, after a component entry
            // may have replaced it.
            if (!ReadObject(child, object.transform_, path, depth + 1)) return false;
        }
    }
    return true;
}

bool SceneReader::ReadComponent(GameObject& object, const nlohmann::json& value, const std::string& path) {
    const std::string objectWhere = "object \"" + path + "\"";
    if (!value.is_object() || !value.contains("type") || !value["type"].is_string()) {
        return Fail(objectWhere, "a component is {\"type\": name, \"fields\": {...}}");
    }
    const std::string typeName = value["type"].get<std::string>();
    const std::string where = objectWhere + ": component \"" + typeName + "\"";
    for (const auto& [key, item] : value.items()) {
        if (key != "type" && key != "enabled" && key != "fields")
            return Fail(where, "unknown key \"" + key + "\"");
    }
    const TypeInfo* type = Registry::Find(typeName);
    // Reported against the object alone, since the longer `where` would name the type twice.
    if (!type) return Fail(objectWhere, "unknown component type \"" + typeName + "\"");

    Component* component = nullptr;
    if (type->IsA(*Registry::Of<Transform>())) {
        // A Transform entry sets fields of the object's own (possibly replaced) Transform.
        if (type != Registry::Of<Transform>() && object.transform_->type_ != type) {
            if (!type->create) return Fail(where, "cannot be made");
            auto made = type->create();
            // The cast holds because IsA has shown that this type derives from Transform.
            object.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
            object.transform_->type_ = type;
        }
        component = object.transform_;
    } else {
        if (!type->create) return Fail(where, "is abstract and cannot be placed on an object");
        auto made = type->create();
        made->gameObject_ = &object;
        component = made.get();
        // Added before its fields are read, so if a field fails the component is freed along with
        // its object.
        object.components_.push_back(std::move(made));
    }

    if (value.contains("enabled")) {
        if (!value["enabled"].is_boolean()) return Fail(where, "enabled must be true or false");
        component->enabled_ = value["enabled"].get<bool>();
    }
    if (value.contains("fields")) {
        const auto& fields = value["fields"];
        if (!fields.is_object()) return Fail(where, "fields must be {name: value}");
        componentWhere_ = where;
        for (const auto& [fieldName, fieldValue] : fields.items()) {
            const FieldInfo* field = type->FindField(fieldName);
            if (!field) return Fail(where, "unknown field \"" + fieldName + "\"");
            fieldName_ = fieldName;
            // The reader gets this object as its context and may call Later from inside, which is
            // why the component's place and the field name are stored first.
            if (auto e = field->read(*component, fieldValue, *this)) return Fail(FieldWhere(), *e);
        }
    }
    return true;
}

// Gives, for example: object "Door/Handle": component "Lever": field "target".
std::string SceneReader::FieldWhere() const {
    return componentWhere_ + ": field \"" + fieldName_ + "\"";
}

// The place is turned into text now, because by the time the resolve runs componentWhere_ and
// fieldName_ describe the last field read.
void SceneReader::Later(Resolve resolve) {
    pending_.push_back({FieldWhere(), std::move(resolve)});
}

GameObject* SceneReader::Prefab(std::string_view name, std::string& error) {
    return world_.prefabs().Get(name, error);
}

// Searches only the objects of this file, not the running world. "Door/Handle/Knob" takes the root
// "Door" and asks its Transform for "Handle/Knob". If that root has no such child, the next root
// with the same name is tried.
GameObject* SceneReader::FindObject(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

// Runs the queued resolves in the order they were queued, once all objects exist, so a field may
// refer to an object further down the file. A resolve must not call Later, as growing pending_
// would break this loop.
bool SceneReader::ResolveAll() {
    for (Pending& pending : pending_) {
        if (auto e = pending.resolve(*this)) return Fail(pending.where, *e);
    }
    pending_.clear();
    return true;
}

}  // namespace engine
