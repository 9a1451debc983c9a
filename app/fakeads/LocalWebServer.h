// A small HTTP server on 127.0.0.1 for scenarios: fixed answers by path, served without threads from
// Poll(), which the scenario runner calls while it waits for the game's web requests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace app {

class LocalWebServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    // Listens on 127.0.0.1:port; nullptr with `error` set when the port cannot be had.
    static std::unique_ptr<LocalWebServer> Open(int port, std::map<std::string, Answer> answers,
                                                std::string& error);
    // Reads {"port": N, "answers": {"/path": {"status": 200, "body": text or JSON}}} and opens it.
    static std::unique_ptr<LocalWebServer> Open(const nlohmann::json& description, std::string& error);
    LocalWebServer() = default;
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    // "http://127.0.0.1:PORT".
    std::string address() const;
    // Accepts, reads and answers whatever is ready, never waiting. Unknown paths get 404; the query is
    // not part of the path.
    void Poll();

private:
    struct Connection {
        int fd = -1;
        std::string received;
        std::string reply;
        size_t sent = 0;
    };
    bool Listen(int port, std::string& error);
    // False once the connection is done with and closed.
    bool Serve(Connection& connection);
    std::string Reply(const std::string& request) const;

    int listener_ = -1;
    int port_ = 0;
    std::map<std::string, Answer> answers_;
    std::vector<Connection> connections_;
};

}  // namespace app
