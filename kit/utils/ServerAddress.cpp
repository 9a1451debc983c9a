/*
 * Builds server URLs from an override or, when that is empty, from the JSON file. Without an
 * override, each Get reads and parses the file again.
 */
#include "kit/utils/ServerAddress.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace Tamber::Utils {
namespace {
std::string& OverrideSlot() {
    static std::string server;
    return server;
}

std::string WithoutTrailingSlash(std::string server) {
    while (server.ends_with('/')) server.pop_back();
    return server;
}

// The "server" text of config/server.json; empty (and logged) when the file is missing or wrong.
std::string FromFile() {
    const auto text = engine::Assets::ReadText(ServerAddress::kFile);
    if (!text) return {};
    // With exceptions turned off, malformed JSON gives a discarded value, which fails is_object
    // below. That test and contains must precede the indexing, since a const document cannot be
    // indexed by an absent key.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object() || !document.contains("server") || !document["server"].is_string()) {
        engine::Log::Error("ServerAddress: " + std::string(ServerAddress::kFile) +
                           " must be {\"server\": \"https://host\"}");
        return {};
    }
    return document["server"].get<std::string>();
}
}  // namespace

std::string ServerAddress::Get() {
    return WithoutTrailingSlash(OverrideSlot().empty() ? FromFile() : OverrideSlot());
}

void ServerAddress::Override(std::string server) {
    OverrideSlot() = std::move(server);
}

std::string ServerAddress::Url(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return Get() + "/" + std::string(path);
}

}  // namespace Tamber::Utils
