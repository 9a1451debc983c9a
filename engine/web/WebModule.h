// Runs the web requests: drives libcurl's multi interface once per frame, before components run, and
// marks each request done when its transfer ends. Never blocks the frame.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/scene/EngineModule.h"

namespace engine {

class WebRequest;

class WebModule final : public EngineModule {
public:
    // The newest module is the one requests are sent through, until it goes.
    WebModule();
    ~WebModule() override;
    WebModule(const WebModule&) = delete;
    WebModule& operator=(const WebModule&) = delete;

    static WebModule* Current();

    // Whole-request time limit for requests sent from now on (15 s unless set); 0 or less means none.
    static void SetTimeoutSeconds(float seconds) { timeoutSeconds_ = seconds; }
    static float timeoutSeconds() { return timeoutSeconds_; }
    // Largest body a request accepts (8 MiB unless set); a longer answer ends as a network error.
    static void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }
    static size_t maxBodyBytes() { return maxBodyBytes_; }
    static constexpr float kDefaultTimeoutSeconds = 15;
    static constexpr size_t kDefaultMaxBodyBytes = size_t{8} << 20;

    // Starts a request's transfer; called by WebRequest::Send.
    void Start(std::shared_ptr<WebRequest> request);
    // Transfers not yet finished, including those whose request has been let go.
    size_t pending() const;

    // Moves every transfer on without waiting and finishes those that have ended.
    void EarlyUpdate(World&) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;

    static inline float timeoutSeconds_ = kDefaultTimeoutSeconds;
    static inline size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
};

}  // namespace engine
