// A blocking POST over libcurl's easy interface, for callers that need the answer before they go on
// (the frame's own requests go through WebModule and never block).
#pragma once

#include <string>
#include <vector>

namespace engine {

// What to send: the body goes out as given, with these extra header lines.
struct BlockingPostRequest {
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    std::string userAgent;
    long timeoutMs = 5000;  // for the connection and for the whole transfer
    long maxRedirects = 50;
    bool http10 = false;  // speak HTTP/1.0 instead of curl's default
};

// How it went. A transfer that ended with an HTTP error status is still `transferred`.
struct BlockingPostResult {
    bool transferred = false;
    bool peerVerificationFailed = false;  // the server's certificate failed curl's verification
    long verifyResult = 0;                // the TLS library's verification result (0: passed)
    long status = 0;                      // the HTTP status, once transferred
    std::string body;
    std::string errorBuffer;  // curl's own words on the failure, if it gave any
    std::string error;        // the failure as logs and traces show it, the same on every run
};

// Sends the request (http and https only, certificates verified) and waits for the answer.
BlockingPostResult BlockingPost(const BlockingPostRequest& request);

}  // namespace engine
