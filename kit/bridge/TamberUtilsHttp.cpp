// TamberUtils' blocking form POST through the engine's web module, and its certificate check.
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/web/BlockingPost.h"
#include "kit/bridge/TamberUtils.h"

namespace {

constexpr long kTimeoutMs = 5000;
constexpr long kMaxRedirects = 50;
constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.2; .NET CLR 1.1.4322; .NET CLR 2.0.50727)";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The body as ASCII: each character outside ASCII (one UTF-8 sequence) becomes a single '?'.
std::string AsciiOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        out += '?';
        ++i;
        if (byte >= 0xC0) {  // a lead byte: skip its continuation bytes
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> TamberUtils::HttpPost(std::string_view url, std::string_view data) {
    const std::string where = "TamberUtils.HttpPost to " + std::string(url);
    const bool https = StartsWithNoCase(url, "https");

    engine::BlockingPostRequest request;
    request.url = std::string(url);
    request.body = AsciiOnly(data);
    request.headers = {"Accept: */*", "Content-Type: application/x-www-form-urlencoded",
                       "Expect:"};  // send the body at once, without a 100-continue wait
    request.userAgent = kUserAgent;
    request.timeoutMs = kTimeoutMs;
    request.maxRedirects = kMaxRedirects;
    request.http10 = https;
    const engine::BlockingPostResult result = engine::BlockingPost(request);

    // The server's certificate goes through curl's normal verification, checked here as well.
    const bool certificateRejected =
        https && (result.peerVerificationFailed ||
                  (result.transferred && !CheckValidationResult(result.verifyResult)));
    if (certificateRejected) {
        engine::Log::Error(where + " failed: the server certificate was rejected (verify result " +
                           std::to_string(result.verifyResult) +
                           (result.errorBuffer.empty() ? "" : ": " + result.errorBuffer) + ")");
        return std::nullopt;
    }
    if (!result.transferred) {
        engine::Log::Error(where + " failed: " + result.error);
        return std::nullopt;
    }
    if (result.status >= 400) {
        engine::Log::Error(where + " failed: HTTP status " + std::to_string(result.status));
        return std::nullopt;
    }
    return result.body;
}

bool TamberUtils::CheckValidationResult(long verifyResult) {
    return verifyResult == 0;
}
