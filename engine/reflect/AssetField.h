// Asset fields in scene files: {"asset": "texts/ads.json"} or null, loaded through the asset cache.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Assets.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace detail {
// The asset path of {"asset": path}, nothing for null; an error text for anything else.
[[nodiscard]] std::optional<std::string> ReadAssetPath(const nlohmann::json& value,
                                                       std::optional<std::string>& path);
}  // namespace detail

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::void_t<decltype(&AssetLoader<T>::Load)>>
    : PlainCopy<std::shared_ptr<T>> {
    [[nodiscard]] static std::optional<std::string> Read(std::shared_ptr<T>& v, const nlohmann::json& j,
                                                         ReadContext&) {
        std::optional<std::string> path;
        if (auto error = detail::ReadAssetPath(j, path)) return error;
        if (!path) {
            v = nullptr;
            return std::nullopt;
        }
        v = Assets::Load<T>(*path);
        if (!v) return "cannot load asset \"" + *path + "\"";
        return std::nullopt;
    }
};

}  // namespace engine
