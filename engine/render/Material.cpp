/*
 * Stores a material's properties in three separate maps and fills them from JSON. The loader
 * parses the bytes, names the material after its file and hands the document to ReadJson, which
 * passes each entry through the same setters that run-time code uses. Getters never insert: a
 * missing property reads as a neutral default, so HasProperty is the way to tell "not set" from
 * "set to the default". Errors travel up as text and are logged once, in the loader, with the
 * asset path.
 */
#include "engine/render/Material.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/AssetField.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
class NoContext final : public ReadContext {
public:
    // Deferred work handed in by a field reader is dropped and never runs, so only values that are
    // complete when Read returns can be used in a material.
    void Later(Resolve) override {}
    GameObject* Prefab(std::string_view, std::string& error) override {
        error = "materials cannot refer to prefabs";
        return nullptr;
    }
};
}  // namespace

bool Material::HasProperty(std::string_view property) const {
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    // White is the default because it leaves a picture unchanged when multiplied with it.
    return it == colors_.end() ? Color{1, 1, 1, 1} : it->second;
}

void Material::SetColor(std::string_view property, const Color& color) {
    auto it = colors_.find(property);
    // The maps compare with std::less<>, so find takes the string_view as it is; a std::string is
    // built only when a new entry needs a key of its own.
    if (it == colors_.end()) {
        colors_.emplace(std::string(property), color);
    } else {
        it->second = color;
    }
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) {
        floats_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    // The result is null both for a missing name and for a name stored with a null texture;
    // HasProperty is true for the second.
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    textures_[std::string(property)] = std::move(texture);
}

// Applies entries as it meets them and stops at the first error, so a failed read leaves the
// earlier ones set. Keys absent from the JSON keep their present values.
std::optional<std::string> Material::ReadJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::string("a material is {\"shader\": ..., \"colors\": {...}}");
    NoContext ctx;
    for (const auto& [key, item] : value.items()) {
        if (key == "shader") {
            if (!item.is_string()) return std::string("shader must be a text");
            shader = item.get<std::string>();
        } else if (key == "colors") {
            if (!item.is_object()) return std::string("colors must be {name: colour}");
            for (const auto& [property, colour] : item.items()) {
                Color c;
                if (auto e = FieldTraits<Color>::Read(c, colour, ctx))
                    return "colour \"" + property + "\": " + *e;
                SetColor(property, c);
            }
        } else if (key == "floats") {
            if (!item.is_object()) return std::string("floats must be {name: number}");
            for (const auto& [property, number] : item.items()) {
                if (!number.is_number()) return "float \"" + property + "\" must be a number";
                SetFloat(property, number.get<float>());
            }
        } else if (key == "textures") {
            if (!item.is_object()) return std::string("textures must be {name: {\"asset\": path}}");
            for (const auto& [property, picture] : item.items()) {
                std::shared_ptr<Texture> texture;
                if (auto e = FieldTraits<std::shared_ptr<Texture>>::Read(texture, picture, ctx)) {
                    return "texture \"" + property + "\": " + *e;
                }
                SetTexture(property, std::move(texture));
            }
        } else {
            // Failing here makes a misspelt key such as "color" show up as an error instead of
            // being silently ignored.
            return "unknown key \"" + key + "\"";
        }
    }
    return std::nullopt;
}

std::shared_ptr<Material> AssetLoader<Material>::Load(const std::vector<uint8_t>& bytes,
                                                      std::string_view assetPath) {
    // The last argument turns parse exceptions off: broken text gives a discarded value instead.
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    auto material = std::make_shared<Material>();
    material->name = std::filesystem::path(assetPath).stem().string();
    // Must come before ReadJson, which would see that the discarded value is no object and report
    // the wrong reason.
    if (document.is_discarded()) {
        Log::Error("Material: " + std::string(assetPath) + " is not valid JSON");
        return nullptr;
    }
    if (auto error = material->ReadJson(document)) {
        Log::Error("Material: " + std::string(assetPath) + ": " + *error);
        return nullptr;
    }
    return material;
}

}  // namespace engine
