// The maker's server: one address for the ads configuration and the promotion record, read from
// config/server.json ({"server": "https://host[:port][/prefix]"}) unless the launcher overrides it. The
// shipped file names none ({"server": ""}): with no server the game sends no request to one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamber::Utils {

class ServerAddress {
public:
    static constexpr std::string_view kFile = "config/server.json";

    // The server's address without a trailing slash: the override when set, else the file's value; empty
    // when there is no server.
    static std::string Get();
    // Whether a server is set, so requests to it may be sent.
    static bool Configured() { return !Get().empty(); }
    // Replaces the file's value for this run; an empty text goes back to the file.
    static void Override(std::string server);
    // The address of `path` ("ads/update.php") on the server; empty when there is no server.
    static std::string Url(std::string_view path);
    // Why `address` cannot be a server ("it is not an http:// or https:// address", ...), or nothing when it
    // is an http or https address with a host.
    static std::optional<std::string> Problem(std::string_view address);
};

}  // namespace Tamber::Utils
