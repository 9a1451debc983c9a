/*
 * Runs HTTP requests side by side on one curl multi handle without blocking the caller. Start
 * builds a Transfer with its own easy handle, adds it to the multi handle and stores it in the
 * module's list; EarlyUpdate then drives all of them, and WriteBody gathers the answers. When curl
 * reports a transfer as ended, Finish passes the outcome to the request and Remove drops the
 * transfer. Requests are held only weakly, while the Transfer must stay at one address until its
 * handle is gone, because curl keeps raw pointers into it.
 */
#include "engine/web/WebModule.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/web/CurlErrorText.h"
#include "engine/web/CurlProtocols.h"
#include "engine/web/WebRequest.h"

namespace engine {
namespace {

// Set by the newest constructor and cleared only by the module it points to. With A created before
// B, destroying A leaves B current, while destroying B leaves null rather than going back to A.
WebModule* gCurrent = nullptr;
constexpr long kMaxRedirects = 5;

// One request in flight: the curl handle and what it has received so far. The request itself may be let
// go by its owner meanwhile; its answer is then dropped.
struct Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<WebRequest> request;
    std::string method;
    std::string url;
    // CURLOPT_POSTFIELDS does not copy, so this string must stay unchanged until the transfer
    // ends.
    std::string postBody;  // curl reads it in place while sending
    std::string body;
    size_t maxBody = 0;
    bool overLimit = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

// Returning fewer bytes than offered makes curl end the transfer with a write error, and overLimit
// lets Finish name the real cause. A body of exactly maxBody passes: with a limit of 100 and 90
// bytes held, a chunk of 10 is kept and one of 11 is refused.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.maxBody) {
        transfer.overLimit = true;
        return 0;  // anything short of `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

}  // namespace

struct WebModule::Impl {
    CURLM* multi = nullptr;
    bool curlStarted = false;  // curl and its TLS library start with the first request, not with the game
    std::vector<std::unique_ptr<Transfer>> transfers;

    void Finish(Transfer& transfer, CURLcode result);
    void Remove(Transfer& transfer);
};

WebModule::WebModule() : impl_(std::make_unique<Impl>()) {
    gCurrent = this;
}

// The order matters: easy handles leave the multi handle before clear() frees them, then the multi
// handle goes, and curl's global state last.
WebModule::~WebModule() {
    for (const auto& transfer : impl_->transfers) {
        if (auto request = transfer->request.lock()) request->Fail("the web module was shut down");
        if (impl_->multi) curl_multi_remove_handle(impl_->multi, transfer->easy);
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    if (impl_->curlStarted) curl_global_cleanup();
    if (gCurrent == this) gCurrent = nullptr;
}

WebModule* WebModule::Current() {
    return gCurrent;
}

size_t WebModule::pending() const {
    return impl_->transfers.size();
}

void WebModule::Start(std::shared_ptr<WebRequest> request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->method = std::string(request->methodName());
    transfer->url = request->url();
    transfer->maxBody = maxBodyBytes_;

    // Used only before the transfer joins the list, so returning after it frees the Transfer and
    // any easy handle, and pending() never counts it.
    const auto fail = [&](const std::string& error) {
        Log::Error("Web request " + transfer->method + " " + transfer->url + " failed: " + error);
        Trace::Write("web", transfer->method + " " + transfer->url + " -> network error: " + error);
        request->Fail(error);
    };
    if (!impl_->curlStarted) {
        // Set before the outcome is known, so a failed curl_multi_init is not tried again and each
        // later request fails at the check below.
        impl_->curlStarted = true;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        impl_->multi = curl_multi_init();
        if (!impl_->multi) Log::Error("WebModule: curl_multi_init failed; web requests will fail");
    }
    if (!impl_->multi) return fail("the web module has no curl session");
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return fail("curl_easy_init failed");

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    // Lets EarlyUpdate get from a finished easy handle back to its Transfer. Moving the unique_ptr
    // into the list later does not change this address.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    LimitToHttp(easy);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (timeoutSeconds_ > 0) {
        // curl reads 0 as no limit, so a tiny positive setting is raised to 1 ms: 0.0005 s would
        // otherwise truncate to 0, while 15 s gives 15000.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeoutSeconds_ * 1000)));
    }
    if (request->method() == WebRequest::Method::Post) {
        transfer->postBody = request->requestBody();
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        // With the size given, curl does not look for a terminating zero to find the body's end.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->postBody.size()));
    }

    const CURLMcode added = curl_multi_add_handle(impl_->multi, easy);
    if (added != CURLM_OK) return fail(std::string("curl_multi_add_handle: ") + curl_multi_strerror(added));
    Trace::Write("web", transfer->method + " " + transfer->url + " sent");
    impl_->transfers.push_back(std::move(transfer));
}

void WebModule::EarlyUpdate(World&) {
    // Transfers are listed only once the multi handle exists, so this check also covers a curl
    // that was never started.
    if (impl_->transfers.empty()) return;
    int running = 0;
    const CURLMcode performed = curl_multi_perform(impl_->multi, &running);
    if (performed != CURLM_OK) {
        Log::Error(std::string("WebModule: curl_multi_perform: ") + curl_multi_strerror(performed));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer) continue;
        // The result is read before Remove, since taking the handle out of the multi handle
        // invalidates the message.
        impl_->Finish(*transfer, message->data.result);
        impl_->Remove(*transfer);
    }
}

void WebModule::Impl::Finish(Transfer& transfer, CURLcode result) {
    std::shared_ptr<WebRequest> request = transfer.request.lock();
    const std::string what = transfer.method + " " + transfer.url;
    // An HTTP error such as 404 also arrives as CURLE_OK and becomes a normal response with that
    // status.
    if (result == CURLE_OK) {
        WebResponse response;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        const char* finalUrl = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
        // curl owns the finalUrl text and frees it with the easy handle, so it is copied here,
        // before Remove.
        response.url = finalUrl ? finalUrl : transfer.url;
        response.body = std::move(transfer.body);
        Trace::Write("web", what + " -> " + std::to_string(response.status));
        if (request) request->Finish(std::move(response));
        return;
    }
    std::string error;
    if (transfer.overLimit) {
        error = "the response body is over the limit of " + std::to_string(transfer.maxBody) + " bytes";
    } else {
        error = CurlErrorText(transfer.errorText, result);
    }
    Log::Error("Web request " + what + " failed: " + error);
    Trace::Write("web", what + " -> network error: " + error);
    if (request) request->Fail(std::move(error));
}

// Erasing the entry destroys the Transfer and cleans up its easy handle, so the reference is dead
// afterwards.
void WebModule::Impl::Remove(Transfer& transfer) {
    curl_multi_remove_handle(multi, transfer.easy);
    const auto found = std::find_if(transfers.begin(), transfers.end(),
                                    [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
    if (found != transfers.end()) transfers.erase(found);
}

}  // namespace engine
