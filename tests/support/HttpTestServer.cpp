/*
 * Two kinds of local server run in child processes and talk to the test through files in a
 * temporary folder, since nothing in memory is shared after a fork. Set() leaves answers under
 * routes/, where each connection process looks them up by path; each connection process leaves the
 * bytes it received as a numbered .req file, which Received(), RequestLines() and Hits() read
 * back. The HTTP socket is opened before the fork, so the port is known to both sides and clients
 * can connect at once. The TLS server is the openssl tool, polled until it accepts. Each server
 * has its own process group, which the destructors kill.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

// Port and address are stored in network byte order. Port 0 lets bind() pick a free port.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 at a free port; -1 on failure.
int Listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // The bind was to port 0, so getsockname() is what tells which port the system chose.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// One write() may take only part of the data, so the rest is offered again until none is left.
// False means the client is gone or the socket failed.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written <= 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Only the first byte decides: an HTTP method starts with a capital letter, while a TLS handshake
// starts with byte 0x16. Empty data is not HTTP.
bool LooksLikeHttp(const std::string& data) {
    return !data.empty() && data[0] >= 'A' && data[0] <= 'Z';
}

// Header names ignore case, so the search runs on a lowered copy. The leading line break ties the
// match to the start of a header line, and 17 is the length of the searched text, line break and
// colon included. strtoul skips the space before the number; a missing header gives 0.
size_t ContentLength(std::string_view head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

// The whole request (head and announced body); for data that is not HTTP, whatever came before a pause.
std::string ReadRequest(int fd) {
    std::string data;
    // Stays npos until the blank line after the headers has arrived; from then on it is the full
    // request size.
    size_t wanted = std::string::npos;
    char buffer[65536];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        // Data that is not HTTP announces no length, so 300 ms of silence ends it. A client that
        // has sent nothing yet, or part of an HTTP request, gets 5 seconds for each read.
        const int waitMs = data.empty() || LooksLikeHttp(data) ? 5000 : 300;
        if (poll(&ready, 1, waitMs) <= 0) break;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        data.append(buffer, static_cast<size_t>(got));
        if (!LooksLikeHttp(data)) continue;
        if (wanted == std::string::npos) {
            const size_t headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            // The 4 is the blank line's bytes; the slice keeps 2 of them so that the last header
            // still ends in a line break. With headEnd 33 and "Content-Length: 5" the request is
            // complete at 33 + 4 + 5 = 42 bytes.
            wanted = headEnd + 4 + ContentLength(std::string_view(data).substr(0, headEnd + 2));
        }
        if (data.size() >= wanted) break;
    }
    return data;
}

// The rename makes the finished file appear in one step, and Received() ignores the .part name, so
// it never reads half a request. Zero padding makes name order equal connection order: index 7
// becomes 000007.req.
void Record(const std::filesystem::path& dir, int index, const std::string& data) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.req", index);
    const std::filesystem::path file = dir / name;
    const std::filesystem::path part = dir / (std::string(name) + ".part");
    {
        std::ofstream out(part, std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::error_code ignored;
    std::filesystem::rename(part, file, ignored);
}

// Sends the rest of the answer, then lets the client read it all before the socket closes.
void Finish(int fd) {
    // Closing a socket with unread input can make TCP reset the connection and cost the client the
    // end of the answer. So only the sending side is shut first, and input is drained until the
    // client closes or stays silent for a second.
    shutdown(fd, SHUT_WR);
    char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 1000) > 0 && read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

// `extra` must be whole header lines, each with its own "\r\n", because the blank line follows
// directly. The socket is closed here in every case, so callers must not use it afterwards.
void Respond(int fd, int status, std::string_view reason, std::string_view body,
             std::string_view extra = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Content-Type: text/plain\r\nConnection: close\r\n";
    head += extra;
    head += "\r\n";
    if (WriteAll(fd, head)) WriteAll(fd, body);
    Finish(fd);
}

// The path of a request (or of its request line), without the query.
std::string PathOf(std::string_view request) {
    // For "GET /a?b=1 HTTP/1.1" the start is 3 and the end is 6, which leaves "/a". Text without a
    // space gives an empty path.
    const size_t start = request.find(' ');
    if (start == std::string::npos) return {};
    const size_t end = request.find_first_of(" ?\r\n", start + 1);
    return std::string(
        request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
}

// A set answer's file name: the path's bytes in hex, so any path makes a plain name.
std::string RouteName(std::string_view path) {
    // "/a" becomes "2f61". Hex names contain no dot, so they never meet the .part files of Set(),
    // and "root" for the empty path is no hex text either.
    static const char* digits = "0123456789abcdef";
    std::string name;
    for (const char c : path) {
        name += digits[(static_cast<unsigned char>(c) >> 4) & 15];
        name += digits[static_cast<unsigned char>(c) & 15];
    }
    return name.empty() ? "root" : name;
}

// Answers with what Set() gave `path`; false when nothing was set for it.
bool ServeSetAnswer(int fd, const std::filesystem::path& dir, const std::string& path) {
    // The file is opened anew for each connection, which is how a Set() made after the fork still
    // reaches the server.
    std::ifstream route(dir / "routes" / RouteName(path), std::ios::binary);
    if (!route) return false;
    int status = 0;
    int delayMs = 0;
    route >> status >> delayMs;
    route.get();  // the newline after the numbers
    const std::string body{std::istreambuf_iterator<char>(route), std::istreambuf_iterator<char>()};
    // The wait comes after the file has been read, so a Set() during the delay changes only later
    // requests.
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (status == HttpTestServer::kDrop) {
        Finish(fd);
    } else {
        Respond(fd, status, "Answer", body);
    }
    return true;
}

// The request is recorded before it is answered, so a client that has its answer finds the request
// in Received(). Set answers are tried first and so override the fixed ones.
void Serve(int fd, const std::filesystem::path& dir, int index) {
    const std::string request = ReadRequest(fd);
    Record(dir, index, request);
    if (!LooksLikeHttp(request)) {
        close(fd);
        return;
    }
    const std::string path = PathOf(request);
    if (ServeSetAnswer(fd, dir, path)) return;
    if (path == "/hello") return Respond(fd, 200, "OK", "hello");
    if (path == "/echo") return Respond(fd, 200, "OK", request);
    if (path == "/redirect") return Respond(fd, 302, "Found", "", "Location: /hello\r\n");
    if (path == "/loop") return Respond(fd, 302, "Found", "", "Location: /loop\r\n");
    if (path == "/bytes") {
        std::string body(256, '\0');
        for (int i = 0; i < 256; ++i) body[i] = static_cast<char>(i);
        return Respond(fd, 200, "OK", body);
    }
    if (path.starts_with("/big/")) {
        // The number starts after the 5 characters of "/big/"; text that is no number counts as 0
        // and gives an empty body.
        return Respond(fd, 200, "OK", std::string(std::strtoul(path.c_str() + 5, nullptr, 10), 'x'));
    }
    if (path.starts_with("/slow/")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoul(path.c_str() + 6, nullptr, 10)));
        return Respond(fd, 200, "OK", "late");
    }
    if (path == "/hang") {
        while (true) pause();
    }
    // At 50 ms a byte the full body would take 5000 seconds. The loop ends earlier when the client
    // closes and a write fails.
    if (path == "/trickle") {
        if (!WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n")) return;
        for (int i = 0; i < 100000 && WriteAll(fd, "x"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Finish(fd);
    }
    Respond(fd, 404, "Not Found", "<h1>Not Found</h1>");
}

// The server process: never returns.
[[noreturn]] void RunServer(int listener, const std::filesystem::path& dir, pid_t testProcess) {
    // The kernel kills this process when its parent dies, so a crashed test leaves no server
    // behind. The parent may have died before this call took effect, which the getppid() check
    // catches.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != testProcess) _exit(0);
    signal(SIGCHLD, SIG_IGN);  // connection processes are reaped by the system
    // Writing to a client that has left then returns an error, which WriteAll() reports, instead
    // of killing the process.
    signal(SIGPIPE, SIG_IGN);
    for (int index = 0;; ++index) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        const pid_t server = getpid();
        // A process for each connection keeps a slow or hanging answer from holding up the others.
        // It leaves through _exit(), so exit handlers and buffered output copied from the test
        // program do not run a second time.
        if (fork() == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != server) _exit(0);
            close(listener);
            Serve(connection, dir, index);
            _exit(0);
        }
        close(connection);
    }
}

// The negative id addresses the whole process group, which includes the connection processes; the
// second kill covers a child without a group of its own. The guard matters because kill() reads 0
// and -1 as many processes, not one.
void StopChild(pid_t child) {
    if (child <= 0) return;
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

// Each early return leaves child_ at -1, so running() tells whether the setup succeeded.
HttpTestServer::HttpTestServer() {
    std::error_code error;
    if (dir_.empty() || !std::filesystem::create_directory(dir_ / "routes", error)) return;
    const int listener = Listen(port_);
    if (listener < 0) return;
    const pid_t testProcess = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Parent and child both set the group, since either may run first and StopChild() relies
        // on it.
        setpgid(0, 0);
        RunServer(listener, dir_, testProcess);
    }
    close(listener);  // the child keeps it open, so connections queue from now on
    if (child < 0) return;
    setpgid(child, child);
    child_ = child;
}

// Members are destroyed after this body, so the server is stopped before folder_ goes.
HttpTestServer::~HttpTestServer() {
    StopChild(child_);
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// A second call for the same path replaces the first answer. Without a running server nothing is
// written.
void HttpTestServer::Set(std::string_view path, int status, std::string_view body, int delayMs) {
    if (!running()) return;
    // Written aside and renamed, so a connection never reads half an answer.
    const std::filesystem::path file = dir_ / "routes" / RouteName(path);
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << status << ' ' << delayMs << '\n';
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
    }
    std::error_code ignored;
    std::filesystem::rename(part, file, ignored);
}

std::vector<std::string> HttpTestServer::Received() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, error)) {
        if (entry.path().extension() == ".req") files.push_back(entry.path());
    }
    // A directory is listed in no set order, so sorting the padded names restores the order of
    // arrival.
    std::sort(files.begin(), files.end());
    std::vector<std::string> received;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A connection that sent nothing still adds an empty string.
        received.push_back(text.str());
    }
    return received;
}

// Connections that sent no HTTP are left out, so positions here may differ from those in
// Received().
std::vector<std::string> HttpTestServer::RequestLines() const {
    std::vector<std::string> lines;
    for (const std::string& request : Received()) {
        if (LooksLikeHttp(request)) lines.push_back(request.substr(0, request.find("\r\n")));
    }
    return lines;
}

// Both "GET /a?x=1 HTTP/1.1" and "POST /a HTTP/1.1" count for "/a". Give `path` without a query,
// or nothing matches.
int HttpTestServer::Hits(std::string_view path) const {
    const std::vector<std::string> lines = RequestLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return PathOf(line) == path; }));
}

SelfSignedTlsServer::SelfSignedTlsServer() {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) return;
    if (dir_.empty()) return;
    const std::string key = (dir_ / "key.pem").string();
    const std::string cert = (dir_ / "cert.pem").string();
    // -nodes leaves the key unencrypted, so the server can load it without asking for a
    // passphrase.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;

    port_ = ClosedPort();
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    const pid_t testProcess = getpid();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != testProcess) _exit(0);
        // The tool's input and output go to /dev/null, so it neither reads the test's input nor
        // mixes into its output.
        std::FILE* null = std::fopen("/dev/null", "r+");
        if (null) {
            dup2(fileno(null), 0);
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
               key.c_str(), "-www", "-quiet", static_cast<char*>(nullptr));
        // Reached only when exec fails; the parent's loop then sees the child end.
        _exit(127);
    }
    if (child < 0) return;
    setpgid(child, child);
    // Waits up to 500 x 10 ms, about 5 seconds plus the attempts. child_ is set only after a
    // connection succeeded, so running() means the port accepts. A child that ended is already
    // reaped by waitpid() and needs no StopChild().
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;  // the tool gave up
        if (CanConnect(port_)) {
            child_ = child;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    StopChild(child);
}

SelfSignedTlsServer::~SelfSignedTlsServer() {
    StopChild(child_);
}

std::string SelfSignedTlsServer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    if (fd < 0) return 1;
    close(fd);
    return port;
}

}  // namespace testsupport
