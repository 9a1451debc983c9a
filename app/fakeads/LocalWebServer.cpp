/*
 * Answers HTTP requests over non-blocking loopback sockets, doing all its work inside the caller's
 * Poll(). The JSON Open() checks the description and builds the answer map, then hands both to the
 * other Open(), which returns a server only once Listen() has succeeded. Poll() accepts waiting
 * clients and gives each connection a turn in Serve(), which gathers bytes until the request head
 * is complete, has Reply() build the response and sends it, over several polls if need be. A
 * connection's buffers and send offset carry that progress between polls.
 */
#include "app/fakeads/LocalWebServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json/JsonCheck.h"

namespace app {
namespace {

// Clients go by the number, so a status without a phrase here still goes out, 503 as "503 Status".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Keeps the flags already set. Without O_NONBLOCK, accept() or recv() would hold up Poll() and its
// caller until a client acted.
bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

std::unique_ptr<LocalWebServer> LocalWebServer::Open(int port, std::map<std::string, Answer> answers,
                                                     std::string& error) {
    auto server = std::make_unique<LocalWebServer>();
    server->answers_ = std::move(answers);
    // On failure the half-made server is destroyed with listener_ still -1, so its destructor
    // closes nothing.
    if (!server->Listen(port, error)) return nullptr;
    return server;
}

bool LocalWebServer::Listen(int port, std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int yes = 1;
    // Lets a new run bind the port while closed connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Stops at the first failing call, and the message is built before close(), which could
    // overwrite errno.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        !MakeNonBlocking(fd)) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    listener_ = fd;
    port_ = port;
    return true;
}

std::unique_ptr<LocalWebServer> LocalWebServer::Open(const nlohmann::json& description, std::string& error) {
    int port = 0;
    // A true result from the read means failure. Port 0 is refused too: the system would pick a
    // port, and address() would still report 0.
    if (!description.is_object() || engine::ReadRequiredJsonField(description, "port", port) || port < 1 ||
        port > 65535) {
        error = "webServer needs a port (1..65535)";
        return nullptr;
    }
    std::map<std::string, Answer> answers;
    if (description.contains("answers")) {
        if (!description["answers"].is_object()) {
            error = "webServer.answers must be {\"/path\": {\"status\": 200, \"body\": ...}}";
            return nullptr;
        }
        for (const auto& [path, item] : description["answers"].items()) {
            if (!item.is_object()) {
                error = "webServer answer for " + path + " must be an object";
                return nullptr;
            }
            // Starts as status 200 with an empty body, so {} is a valid answer.
            Answer answer;
            if (item.contains("status")) {
                if (engine::ReadJson(item["status"], answer.status)) {
                    error = "webServer answer for " + path + ": status must be a whole number";
                    return nullptr;
                }
            }
            // A string is sent without its JSON quotes; any other value is sent as compact JSON
            // text.
            if (item.contains("body"))
                answer.body =
                    item["body"].is_string() ? item["body"].get<std::string>() : item["body"].dump();
            answers[path] = std::move(answer);
        }
    }
    return Open(port, std::move(answers), error);
}

LocalWebServer::~LocalWebServer() {
    // No descriptor is closed twice: Poll() drops a connection in the same pass in which Serve()
    // closes it.
    for (Connection& connection : connections_) close(connection.fd);
    if (listener_ >= 0) close(listener_);
}

std::string LocalWebServer::address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalWebServer::Poll() {
    for (;;) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) break;
        if (!MakeNonBlocking(fd)) {
            close(fd);
            continue;
        }
        Connection connection;
        connection.fd = fd;
        connections_.push_back(std::move(connection));
    }
    // After an erase the next connection slides into slot i, so i stays put; advancing would skip
    // that one until the next poll.
    for (size_t i = 0; i < connections_.size();) {
        if (Serve(connections_[i])) {
            ++i;
        } else {
            connections_.erase(connections_.begin() + static_cast<long>(i));
        }
    }
}

bool LocalWebServer::Serve(Connection& connection) {
    // An empty reply marks the reading phase. Reply() always returns at least a status line, so
    // later polls go straight to sending.
    if (connection.reply.empty()) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                connection.received.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            close(connection.fd);  // closed by the client, or failed, before a whole request came
            return false;
        }
        // Requests here are GETs: the head is all there is.
        if (connection.received.find("\r\n\r\n") == std::string::npos) return true;
        connection.reply = Reply(connection.received);
    }
    while (connection.sent < connection.reply.size()) {
        // MSG_NOSIGNAL turns a write to a departed client into an error; otherwise SIGPIPE would
        // end the process by default.
        const ssize_t n = send(connection.fd, connection.reply.data() + connection.sent,
                               connection.reply.size() - connection.sent, MSG_NOSIGNAL);
        // The socket is full for now. If 200 of 300 bytes went out, sent is 200 and the next poll
        // sends the last 100.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) break;
        connection.sent += static_cast<size_t>(n);
    }
    close(connection.fd);
    return false;
}

std::string LocalWebServer::Reply(const std::string& request) const {
    // "GET /path?query HTTP/1.1"
    const size_t start = request.find(' ');
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, giving "/a?x=1" and then "/a". With
    // fewer than two spaces the path is empty. The method is not looked at.
    const size_t end = start == std::string::npos ? std::string::npos : request.find(' ', start + 1);
    std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    if (const size_t query = path.find('?'); query != std::string::npos) path.resize(query);
    const auto found = answers_.find(path);
    const Answer answer = found != answers_.end() ? found->second : Answer{404, "Not Found"};
    // The length counts the body's bytes, and "Connection: close" matches Serve(), which closes
    // after one reply.
    return "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(answer.body.size()) +
           "\r\nConnection: close\r\n\r\n" + answer.body;
}

}  // namespace app
