/*
 * Runs a small HTTP server on the loopback address in a forked process and serves canned answers
 * to tests. The constructor opens the listening socket and forks; the child loops in Serve and
 * forks once more for each connection, which Answer handles. Since these processes share no memory
 * with the test, state passes through a temporary folder: Set writes route files that Answer looks
 * up on each request, and Answer appends to requests.txt, which RequestLines and Hits read. Routes
 * can therefore change while the server runs. The destructor kills the server and removes the
 * folder.
 */
#include "tests/kit/spread/PromoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace spreadtest {
namespace {

// A route's file name: the path's bytes in hex, so any path makes a plain name.
std::string RouteName(std::string_view path) {
    // Set and Answer both name files through here, so they agree: "/a" becomes "2f61". An empty
    // path becomes "root", which no hex name can equal.
    static const char* digits = "0123456789abcdef";
    std::string name;
    for (const char c : path) {
        name += digits[(static_cast<unsigned char>(c) >> 4) & 15];
        name += digits[static_cast<unsigned char>(c) & 15];
    }
    return name.empty() ? "root" : name;
}

bool WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadHead(int fd) {
    std::string data;
    char buffer[4096];
    // Stops at the blank line that ends the headers, at the size limit, or when the peer closes or
    // fails; whatever arrived by then is returned.
    while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

// One connection, in its own child so that a slow answer holds up nobody else.
[[noreturn]] void Answer(int fd, const std::filesystem::path& dir) {
    const std::string head = ReadHead(fd);
    const std::string line = head.substr(0, head.find("\r\n"));
    {
        // The block closes the stream, which puts the line in the file before the client gets its
        // answer; _exit below would run no destructors.
        std::ofstream out(dir / "requests.txt", std::ios::app);
        out << line << '\n';
    }
    // For "GET /a?x=1 HTTP/1.1" start is 4 and end is 6, giving "/a" without the query. A line
    // with no space gives an empty path.
    const size_t start = line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1;
    const size_t end = line.find_first_of(" ?", start);
    const std::string path = line.substr(start, end == std::string::npos ? std::string::npos : end - start);

    int status = 404;
    int delayMs = 0;
    std::string body = "<h1>Not Found</h1>";
    std::ifstream route(dir / "routes" / RouteName(path), std::ios::binary);
    if (route) {
        route >> status >> delayMs;
        // Takes exactly one character, so a body that itself begins with whitespace stays whole.
        route.get();  // the newline after the head
        body.assign(std::istreambuf_iterator<char>(route), std::istreambuf_iterator<char>());
    }
    if (delayMs > 0) usleep(static_cast<useconds_t>(delayMs) * 1000);
    if (status != PromoServer::kDrop) {
        WriteAll(fd, "HTTP/1.1 " + std::to_string(status) +
                         " Answer\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    // Ends the sending side, then reads until the client is done, because closing with unread
    // input can reset the connection and lose the answer.
    shutdown(fd, SHUT_WR);
    char drain[256];
    while (recv(fd, drain, sizeof drain, 0) > 0) {
    }
    close(fd);
    // Skips the exit handlers and stdio buffers inherited from the test program, which are the
    // parent's to run and flush.
    _exit(0);
}

[[noreturn]] void Serve(int listener, const std::filesystem::path& dir) {
    signal(SIGCHLD, SIG_IGN);  // answered connections are reaped by the system
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        const pid_t child = fork();
        if (child == 0) {
            close(listener);
            Answer(fd, dir);
        }
        // The child has its own copy. Keeping this one would use up descriptors and hold the
        // connection open after the answer.
        close(fd);
    }
}

}  // namespace

PromoServer::PromoServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chainshot-promo-XXXXXX").string();
    // mkdtemp fills in the X's within the string itself, so it needs a writable buffer.
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "routes");
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return;
    sockaddr_in address{};
    // The port stays zero, so the system picks a free one, and getsockname reads it back.
    // Listening starts before the fork, so early connections queue until the child accepts them.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 32) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    port_ = ntohs(address.sin_port);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that.
        if (getppid() != parent) _exit(0);
        Serve(listener, dir_);
    }
    close(listener);
    child_ = child;
}

PromoServer::~PromoServer() {
    // A failed fork leaves -1 here, and kill with -1 would signal every process it may reach.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void PromoServer::Set(std::string_view path, int status, std::string_view body, int delayMs) {
    // Written aside and renamed, so a connection never reads half a route.
    const std::filesystem::path file = dir_ / "routes" / RouteName(path);
    std::filesystem::path partial = file;
    partial += ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // The head Answer parses, such as "200 50" and a newline, followed by the raw body.
        out << status << ' ' << delayMs << '\n';
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
    }
    std::filesystem::rename(partial, file);
}

std::string PromoServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> PromoServer::RequestLines() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "requests.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int PromoServer::Hits(std::string_view path) const {
    int hits = 0;
    for (const std::string& line : RequestLines()) {
        const std::string target = "GET " + std::string(path);
        // The character after the path must end the target: for "/a", "GET /a?x=1" counts and "GET
        // /ab" does not.
        if (line.starts_with(target) &&
            (line.size() == target.size() || line[target.size()] == ' ' || line[target.size()] == '?'))
            ++hits;
    }
    return hits;
}

}  // namespace spreadtest
