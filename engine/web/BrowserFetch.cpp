// The web module in a browser: each request goes through the browser's fetch (emscripten_fetch), whose
// callbacks arrive between frames; the frame loop then finishes the requests that have ended. The same
// time limit and body limit as the libcurl path; redirects are the browser's own.
#if defined(__EMSCRIPTEN__)
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/web/BlockingPost.h"
#include "engine/web/WebModule.h"
#include "engine/web/WebRequest.h"

// emscripten_fetch_close leaves a fetch's XMLHttpRequest running, and its later events would write into
// the freed fetch: the request itself is stopped first (an aborted request raises none of them).
EM_JS(void, chainshot_abort_fetch, (unsigned int id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

namespace engine {
namespace {

WebModule* gCurrent = nullptr;

// One request in flight. The browser writes into it from its callbacks; the frame loop reads it.
struct Transfer {
    std::weak_ptr<WebRequest> request;
    std::string method;
    std::string url;
    std::string postBody;  // the browser reads it when the request starts
    emscripten_fetch_t* fetch = nullptr;
    size_t maxBody = 0;
    bool ended = false;
    bool overLimit = false;
    bool closing = false;  // closed by us while in flight: its callbacks only return
    int status = 0;
    std::string body;
    std::string error;
};

Transfer* TransferOf(emscripten_fetch_t* fetch) {
    return static_cast<Transfer*>(fetch->userData);
}

void Succeeded(emscripten_fetch_t* fetch) {
    Transfer& transfer = *TransferOf(fetch);
    if (transfer.closing) return;
    transfer.ended = true;
    transfer.status = fetch->status;
    if (fetch->numBytes > transfer.maxBody) {
        transfer.overLimit = true;
    } else {
        transfer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    transfer.fetch = nullptr;
}

void Failed(emscripten_fetch_t* fetch) {
    Transfer& transfer = *TransferOf(fetch);
    if (transfer.closing) return;
    transfer.ended = true;
    // The browser gives an HTTP error status as a failed fetch with its status; 0 is no answer at all.
    transfer.status = fetch->status;
    if (fetch->status == 0) {
        // The browser does not say why (the page may not learn of refused CORS or a missing host).
        transfer.error =
            "the browser's fetch got no answer (no connection, no such host, refused by CORS, or "
            "timed out)";
    } else if (fetch->numBytes > transfer.maxBody) {
        transfer.overLimit = true;
    } else if (fetch->data) {
        transfer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    transfer.fetch = nullptr;
}

// A body that grows past the limit ends the transfer; the frame loop stops it (never from within one of
// its own callbacks).
void Progressed(emscripten_fetch_t* fetch) {
    Transfer& transfer = *TransferOf(fetch);
    if (transfer.closing) return;
    if (fetch->totalBytes > transfer.maxBody || fetch->dataOffset + fetch->numBytes > transfer.maxBody) {
        transfer.overLimit = true;
        transfer.ended = true;
    }
}

// Stops a transfer still in flight.
void Stop(Transfer& transfer) {
    if (!transfer.fetch) return;
    transfer.closing = true;
    chainshot_abort_fetch(transfer.fetch->id);
    emscripten_fetch_close(transfer.fetch);
    transfer.fetch = nullptr;
}

}  // namespace

struct WebModule::Impl {
    std::vector<std::unique_ptr<Transfer>> transfers;
};

WebModule::WebModule() : impl_(std::make_unique<Impl>()) {
    gCurrent = this;
}

WebModule::~WebModule() {
    for (const auto& transfer : impl_->transfers) {
        if (auto request = transfer->request.lock()) request->Fail("the web module was shut down");
        Stop(*transfer);
    }
    impl_->transfers.clear();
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
    const std::string lower = [&] {
        std::string text = transfer->url.substr(0, 8);
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    }();
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) {
        const std::string error = "only http and https addresses are fetched";
        Log::Error("Web request " + transfer->method + " " + transfer->url + " failed: " + error);
        Trace::Write("web", transfer->method + " " + transfer->url + " -> network error: " + error);
        request->Fail(error);
        return;
    }

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, transfer->method.c_str());
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.onsuccess = Succeeded;
    attributes.onerror = Failed;
    attributes.onprogress = Progressed;
    attributes.userData = transfer.get();
    if (timeoutSeconds_ > 0)
        attributes.timeoutMSecs = static_cast<unsigned long>(std::max(1.0f, timeoutSeconds_ * 1000));
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (request->method() == WebRequest::Method::Post) {
        transfer->postBody = request->requestBody();
        attributes.requestData = transfer->postBody.data();
        attributes.requestDataSize = transfer->postBody.size();
        attributes.requestHeaders = kFormHeaders;
    }
    Trace::Write("web", transfer->method + " " + transfer->url + " sent");
    Transfer* raw = transfer.get();
    impl_->transfers.push_back(std::move(transfer));
    raw->fetch = emscripten_fetch(&attributes, raw->url.c_str());
}

void WebModule::EarlyUpdate(World&) {
    auto& transfers = impl_->transfers;
    for (size_t i = 0; i < transfers.size();) {
        Transfer& transfer = *transfers[i];
        if (!transfer.ended) {
            ++i;
            continue;
        }
        Stop(transfer);
        std::shared_ptr<WebRequest> request = transfer.request.lock();
        const std::string what = transfer.method + " " + transfer.url;
        if (transfer.overLimit || transfer.status == 0) {
            std::string error = transfer.overLimit ? "the response body is over the limit of " +
                                                         std::to_string(transfer.maxBody) + " bytes"
                                                   : transfer.error;
            Log::Error("Web request " + what + " failed: " + error);
            Trace::Write("web", what + " -> network error: " + error);
            if (request) request->Fail(std::move(error));
        } else {
            WebResponse response;
            response.status = transfer.status;
            response.url = transfer.url;
            response.body = std::move(transfer.body);
            Trace::Write("web", what + " -> " + std::to_string(response.status));
            if (request) request->Finish(std::move(response));
        }
        transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A page cannot wait for an answer without stopping itself: the blocking POST always fails there.
BlockingPostResult BlockingPost(const BlockingPostRequest& request) {
    BlockingPostResult result;
    result.error = "a page cannot block on a web request";
    Log::Error("BlockingPost " + request.url + ": " + result.error);
    return result;
}

}  // namespace engine
#endif
