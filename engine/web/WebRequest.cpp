/*
 * Builds GET and POST requests, hands them to the current web module and records how they ended. A
 * request moves from Created through Sending to Done, and Send starts that path whether called
 * directly or by Wait. Finish and Fail store the whole outcome before they set Done, so code
 * polling done() finds the answer or the error complete.
 */
#include "engine/web/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/web/WebModule.h"

namespace engine {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(Key{}, Method::Get, std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    return std::make_shared<WebRequest>(Key{}, Method::Post, std::move(url), EncodeForm(fields));
}

WebRequest::WebRequest(Key, Method method, std::string url, std::string body)
    : method_(method), url_(std::move(url)), requestBody_(std::move(body)) {}

void WebRequest::Send() {
    if (sent()) return;
    state_ = State::Sending;
    if (WebModule* module = WebModule::Current()) {
        module->Start(shared_from_this());
        return;
    }
    const std::string error = "no web module is running";
    Log::Error("Web request " + std::string(methodName()) + " " + url_ + " failed: " + error);
    Trace::Write("web", std::string(methodName()) + " " + url_ + " -> network error: " + error);
    Fail(error);
}

detail::WaitAwaiter WebRequest::Wait() {
    Send();
    // The wait holds a weak pointer, so it does not keep the request alive; once the last owner
    // lets go, lock() gives null and the wait ends.
    return WaitUntil([weak = weak_from_this()] {
        const std::shared_ptr<WebRequest> request = weak.lock();
        return !request || request->done();
    });
}

void WebRequest::Finish(WebResponse response) {
    response_ = std::move(response);
    networkError_ = false;
    error_.clear();
    state_ = State::Done;
}

void WebRequest::Fail(std::string error) {
    response_ = {};
    networkError_ = true;
    error_ = std::move(error);
    state_ = State::Done;
}

}  // namespace engine
