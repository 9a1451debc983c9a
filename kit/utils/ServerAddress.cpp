/*
 * Works out the server address from two sources, an override held in memory and a JSON asset, and
 * joins request paths onto it. Get asks the override slot first and falls back to the file, which
 * is read and parsed again on each such call. The file's value must pass Problem before it is
 * used, while an override is taken as given.
 */
#include "kit/utils/ServerAddress.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace Tamber::Utils {
namespace {
// Built on first use, so an override can be set during static initialisation too.
std::string& OverrideSlot() {
    static std::string server;
    return server;
}

std::string WithoutTrailingSlash(std::string server) {
    while (server.ends_with('/')) server.pop_back();
    return server;
}

// The "server" text of config/server.json: empty when it names none, and empty (logged) when the file is
// missing or wrong.
std::string FromFile() {
    const auto text = engine::Assets::ReadText(ServerAddress::kFile);
    if (!text) return {};
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so ends in the error branch below.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object() || !document.contains("server") || !document["server"].is_string()) {
        engine::Log::Error("ServerAddress: " + std::string(ServerAddress::kFile) +
                           " must be {\"server\": \"https://host\"} (or \"\" for none)");
        return {};
    }
    std::string server = document["server"].get<std::string>();
    // "No server" is a valid setting, so it leaves before Problem would log it as refused.
    if (server.empty()) return {};
    if (const auto problem = ServerAddress::Problem(server)) {
        engine::Log::Error("ServerAddress: the server \"" + server + "\" of " +
                           std::string(ServerAddress::kFile) + " is refused: " + *problem +
                           "; no server is asked");
        return {};
    }
    return server;
}
}  // namespace

std::string ServerAddress::Get() {
    return WithoutTrailingSlash(OverrideSlot().empty() ? FromFile() : OverrideSlot());
}

void ServerAddress::Override(std::string server) {
    OverrideSlot() = std::move(server);
}

std::string ServerAddress::Url(std::string_view path) {
    const std::string server = Get();
    if (server.empty()) return {};
    while (path.starts_with('/')) path.remove_prefix(1);
    return server + "/" + std::string(path);
}

std::optional<std::string> ServerAddress::Problem(std::string_view address) {
    std::string_view rest = address;
    if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else
        return "it is not an http:// or https:// address";
    // Without a delimiter the whole rest is the host part: "host:8080/x" gives "host:8080".
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.starts_with(':') || host.starts_with('@')) return "it names no host";
    for (const char c : address)
        if (std::iscntrl(static_cast<unsigned char>(c)) || c == ' ')
            return "it holds a space or a control character";
    // Url appends its path at the end, where it would fall inside a query or fragment.
    if (address.find_first_of("?#") != std::string_view::npos)
        return "a server address takes no query or fragment";
    return std::nullopt;
}

}  // namespace Tamber::Utils
