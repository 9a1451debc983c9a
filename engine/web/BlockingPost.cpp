/*
 * Sets up one curl easy handle, runs the POST on the calling thread and turns the outcome into a
 * result. The body is appended to the result as it arrives, so a transfer that breaks off midway
 * can leave part of it there. The handle and the header list are owned by unique_ptrs and freed on
 * each way out.
 */
#include "engine/web/BlockingPost.h"

#include <curl/curl.h>

#include <memory>

#include "engine/web/CurlErrorText.h"
#include "engine/web/CurlProtocols.h"

namespace engine {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Curl takes a return value other than the byte count it passed as a write error, so the full
// count is reported.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

BlockingPostResult BlockingPost(const BlockingPostRequest& request) {
    BlockingPostResult out;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        out.error = "curl_easy_init failed";
        return out;
    }
    // Curl writes here during the transfer, so the array has to outlive it. Zeroed, it reads as
    // empty text when curl has nothing to say.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    std::unique_ptr<curl_slist, HeaderListDeleter> headerList(headers);

    CURL* curl = easy.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    LimitToHttp(curl);
    if (request.http10)
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    // Connecting counts towards this limit too, so with 5000 the call ends after about 5 seconds,
    // not 10.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
    if (!request.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps the pointer without copying, and the caller's request outlives the call. The
    // explicit size lets a body with zero bytes in it go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &out.verifyResult);
    out.transferred = result == CURLE_OK;
    out.peerVerificationFailed = result == CURLE_PEER_FAILED_VERIFICATION;
    out.errorBuffer = errorText;
    if (out.transferred) {
        // Read only after a completed transfer; otherwise status stays 0.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    } else {
        out.error = CurlErrorText(errorText, result);
    }
    return out;
}

}  // namespace engine
