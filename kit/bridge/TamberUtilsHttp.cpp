// TamberUtils' blocking form POST over libcurl's easy interface, and its certificate check.
#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/web/CurlErrorText.h"
#include "engine/web/CurlProtocols.h"
#include "kit/bridge/TamberUtils.h"

namespace {

constexpr long kTimeoutMs = 5000;
constexpr long kMaxRedirects = 50;
constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.2; .NET CLR 1.1.4322; .NET CLR 2.0.50727)";

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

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

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

std::optional<std::string> TamberUtils::HttpPost(std::string_view url, std::string_view data) {
    const std::string where = "TamberUtils.HttpPost to " + std::string(url);
    const bool https = StartsWithNoCase(url, "https");

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        engine::Log::Error(where + " failed: curl_easy_init failed");
        return std::nullopt;
    }
    const std::string urlText(url);
    const std::string body = AsciiOnly(data);
    std::string answer;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");  // send the body at once, without a 100-continue wait
    std::unique_ptr<curl_slist, HeaderListDeleter> headerList(headers);

    CURL* curl = easy.get();
    curl_easy_setopt(curl, CURLOPT_URL, urlText.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    engine::LimitToHttp(curl);
    if (https) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // The server's certificate goes through curl's normal verification, checked below as well.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);

    const CURLcode result = curl_easy_perform(curl);
    long verifyResult = 0;
    if (https) curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    const bool certificateRejected = https && (result == CURLE_PEER_FAILED_VERIFICATION ||
                                               (result == CURLE_OK && !CheckValidationResult(verifyResult)));
    if (certificateRejected) {
        engine::Log::Error(where + " failed: the server certificate was rejected (verify result " +
                           std::to_string(verifyResult) +
                           (errorText[0] ? std::string(": ") + errorText : "") + ")");
        return std::nullopt;
    }
    if (result != CURLE_OK) {
        engine::Log::Error(where + " failed: " + engine::CurlErrorText(errorText, result));
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        engine::Log::Error(where + " failed: HTTP status " + std::to_string(status));
        return std::nullopt;
    }
    return answer;
}

bool TamberUtils::CheckValidationResult(long verifyResult) {
    return verifyResult == 0;
}
