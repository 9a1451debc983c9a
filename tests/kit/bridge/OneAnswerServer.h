// A real HTTP server on 127.0.0.1, in a forked child, that gives every request the same status and body
// and keeps each request line, for the ads configuration endpoint.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kittest {

class OneAnswerServer {
public:
    OneAnswerServer(int status, std::string body);
    ~OneAnswerServer();
    OneAnswerServer(const OneAnswerServer&) = delete;
    OneAnswerServer& operator=(const OneAnswerServer&) = delete;

    bool running() const { return child_ > 0; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path) const;
    // Request lines ("GET /path?query HTTP/1.1") in the order they were answered.
    std::vector<std::string> RequestLines() const;

private:
    pid_t child_ = -1;
    int port_ = 0;
    std::filesystem::path dir_;
};

}  // namespace kittest
