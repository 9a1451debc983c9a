// The maker's server: one address for the ads configuration and the promotion record, read from
// config/server.json ({"server": "https://host[:port][/prefix]"}) unless the launcher overrides it.
#pragma once

#include <string>
#include <string_view>

namespace Tamber::Utils {

class ServerAddress {
public:
    static constexpr std::string_view kFile = "config/server.json";

    // The server's address without a trailing slash: the override when set, else the file's value.
    static std::string Get();
    // Replaces the file's value for this run; an empty text goes back to the file.
    static void Override(std::string server);
    // The address of `path` ("ads/update.php") on the server.
    static std::string Url(std::string_view path);
};

}  // namespace Tamber::Utils
