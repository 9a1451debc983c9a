// The answer to a finished web request: its HTTP status, the address that answered and the body.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct WebResponse {
    int status = 0;    // HTTP status of the last answer, after redirects
    std::string url;   // the address that gave that answer
    std::string body;  // the body exactly as received

    // The body as text (the bytes as they came; UTF-8 for text answers).
    const std::string& text() const { return body; }
    // The body as raw bytes.
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
};

}  // namespace engine
