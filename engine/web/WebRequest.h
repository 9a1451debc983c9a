// One asynchronous HTTP request (a GET, or a POST of a URL-encoded form), run by the web module on the
// frame loop; routines await it and then read its response or its network error.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Routine.h"
#include "engine/web/FormEncoding.h"
#include "engine/web/WebResponse.h"

namespace engine {

class WebModule;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Key {};

public:
    enum class Method { Get, Post };

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A POST whose body is the fields as a URL-encoded form, in the order given.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);

    WebRequest(Key, Method method, std::string url, std::string body);

    Method method() const { return method_; }
    std::string_view methodName() const { return method_ == Method::Get ? "GET" : "POST"; }
    const std::string& url() const { return url_; }
    const std::string& requestBody() const { return requestBody_; }

    // Hands the request to the web module; it finishes in a later frame. Without a web module it fails at
    // once. A second call does nothing.
    void Send();
    bool sent() const { return state_ != State::Created; }
    bool done() const { return state_ == State::Done; }

    // Set when the request got no HTTP answer (no connection, time-out, body over the limit, bad address,
    // rejected certificate, too many redirects); `error` says which. An HTTP error status is an answer.
    bool networkError() const { return networkError_; }
    const std::string& error() const { return error_; }

    // The answer; empty until done, and when the request failed.
    const WebResponse& response() const { return response_; }
    int status() const { return response_.status; }
    const std::string& text() const { return response_.text(); }
    std::span<const uint8_t> bytes() const { return response_.bytes(); }
    const std::string& finalUrl() const { return response_.url; }

    // `co_await request->Wait()` in a routine: sends the request if needed and resumes once it is done.
    detail::WaitAwaiter Wait();

private:
    friend class WebModule;
    enum class State { Created, Sending, Done };

    void Finish(WebResponse response);
    void Fail(std::string error);

    Method method_;
    std::string url_;
    std::string requestBody_;
    State state_ = State::Created;
    bool networkError_ = false;
    std::string error_;
    WebResponse response_;
};

}  // namespace engine
