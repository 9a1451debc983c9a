// A material: a shader name and named colour, float and texture properties ("_Color", "_MainTex", the
// sky's "_Color1" and "_Color2"), read and set at run time. Materials loaded from assets are shared and
// keep their values across scene loads; a renderer's own copy is private to it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

class Material {
public:
    std::string name;
    std::string shader = "Standard";  // "Standard", "Unlit", "Sky" (gradient), "Sprite"

    bool HasProperty(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    // The usual names: "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // Reads {"shader": ..., "colors": {name: colour}, "floats": {name: number}, "textures": {name: {"asset":
    // path}}}; an error text when it does not fit. "_Metallic" and "_Glossiness" (0..1) make a surface shine
    // like a mirror; "_Tiling" repeats "_MainTex" across each face.
    [[nodiscard]] std::optional<std::string> ReadJson(const nlohmann::json& value);

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

template <>
struct AssetLoader<Material> {
    [[nodiscard]] static std::shared_ptr<Material> Load(const std::vector<uint8_t>& bytes,
                                                        std::string_view assetPath);
};

}  // namespace engine
