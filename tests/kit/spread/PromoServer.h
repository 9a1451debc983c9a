// A real HTTP server on 127.0.0.1, in a forked child, that plays the promotion server and the picture
// host: each path answers what the test set for it last (status, body, delay), and every request line
// is kept.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace spreadtest {

class PromoServer {
public:
    // A status that closes the connection without an answer: a network failure for the client.
    static constexpr int kDrop = 0;

    PromoServer();
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    bool running() const { return child_ > 0; }
    // From now on `path` (the query is ignored) answers this; paths never set answer 404.
    void Set(std::string_view path, int status, std::string_view body, int delayMs = 0);
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path) const;
    // Request lines ("GET /path?query HTTP/1.1"), in the order the requests were read.
    std::vector<std::string> RequestLines() const;
    // How many requests asked for `path`, whatever their query.
    int Hits(std::string_view path) const;

private:
    pid_t child_ = -1;
    int port_ = 0;
    std::filesystem::path dir_;
};

}  // namespace spreadtest
