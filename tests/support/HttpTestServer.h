// Real local servers for web tests, each in a forked child process: a scripted HTTP server on 127.0.0.1,
// a TLS server with a self-signed certificate (through the openssl tool), and a port nobody listens on.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/TemporaryFolder.h"

namespace testsupport {

// Answers by path (the query is ignored for routing), one child process per connection. A path given an
// answer with Set() answers that; the others have fixed answers:
//   /hello      200 "hello"
//   /echo       200, the body is the raw request as received (request line, headers, body)
//   /missing    404 "<h1>Not Found</h1>"; any unknown path is a 404 too
//   /redirect   302 to /hello;   /loop   302 to itself, for ever
//   /bytes      200, the 256 byte values 0..255 in order
//   /big/N      200 with N bytes of 'x'
//   /slow/MS    200 "late" after MS milliseconds
//   /hang       reads the request and never answers
//   /trickle    announces 100000 bytes and sends one every 50 ms
// Data that is not HTTP (a TLS handshake) is recorded and the connection closed.
class HttpTestServer {
public:
    // A status for Set(): the request is read and the connection closed without an answer.
    static constexpr int kDrop = 0;

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool running() const { return child_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path) const;
    // From now on `path` answers `status` and `body` after `delayMs`, in place of any fixed answer.
    // Requests already being answered keep the answer they read.
    void Set(std::string_view path, int status, std::string_view body, int delayMs = 0);
    // The raw bytes each connection sent, in the order the connections arrived.
    std::vector<std::string> Received() const;
    // The request lines ("GET /path?query HTTP/1.1") of the HTTP requests among Received().
    std::vector<std::string> RequestLines() const;
    // How many requests asked for `path`, whatever their method and query.
    int Hits(std::string_view path) const;

private:
    pid_t child_ = -1;
    int port_ = 0;
    engine::TemporaryFolder folder_{"chainshot-http"};
    std::filesystem::path dir_ = folder_.path();
};

// An HTTPS server on 127.0.0.1 whose certificate is self-signed, so every normal check rejects it.
// Not running when the openssl tool is missing.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer();
    ~SelfSignedTlsServer();
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    bool running() const { return child_ > 0; }
    // "https://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path) const;

private:
    pid_t child_ = -1;
    int port_ = 0;
    engine::TemporaryFolder folder_{"chainshot-tls"};
    std::filesystem::path dir_ = folder_.path();
};

// A port on 127.0.0.1 that was free a moment ago: connecting to it is refused.
int ClosedPort();

}  // namespace testsupport
