/*
 * Forks a child that gives one fixed HTTP answer on a loopback port, while the parent keeps the
 * port number and the child's pid. The socket already listens before the fork, so a connection
 * made right after construction waits in the backlog instead of being refused. The two processes
 * share no memory afterwards: the child appends each request line to a file in the temporary
 * folder, and the parent reads that file on demand.
 */
#include "tests/kit/bridge/OneAnswerServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace kittest {
namespace {

// send may take only part of the data, so it loops. MSG_NOSIGNAL turns a vanished client into an
// error return, where SIGPIPE would end the child.
bool WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to the end of the request head.
std::string ReadHead(int fd) {
    std::string data;
    char buffer[4096];
    while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

[[noreturn]] void Serve(int listener, int status, const std::string& body, const std::filesystem::path& log) {
    const std::string answer =
        "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: text/plain\r\n" +
        "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        const std::string head = ReadHead(fd);
        {
            // Closed before the answer is sent, so a client that has its answer finds its line in
            // RequestLines.
            std::ofstream out(log, std::ios::app);
            out << head.substr(0, head.find("\r\n")) << '\n';
        }
        WriteAll(fd, answer);
        // Ends only the sending side, then drains until the client closes: closing with unread
        // input can reset the connection and lose the answer.
        shutdown(fd, SHUT_WR);
        char drain[256];
        while (recv(fd, drain, sizeof drain, 0) > 0) {
        }
        close(fd);
    }
}

}  // namespace

OneAnswerServer::OneAnswerServer(int status, std::string body) {
    std::string pattern = (std::filesystem::temp_directory_path() / "chainshot-ads-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    // Port 0 let the kernel pick a free one; getsockname brought the choice back.
    port_ = ntohs(address.sin_port);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come.
        if (getppid() != parent) _exit(0);
        Serve(listener, status, body, dir_ / "requests.txt");
    }
    close(listener);
    child_ = child;
}

OneAnswerServer::~OneAnswerServer() {
    // kill with -1 would signal every process the user may signal.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string OneAnswerServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> OneAnswerServer::RequestLines() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "requests.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kittest
