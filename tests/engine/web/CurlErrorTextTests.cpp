// Failure texts of libcurl read the same on every run: the elapsed time is taken out, nothing else.
#include <gtest/gtest.h>

#include "engine/web/CurlErrorText.h"

namespace {

TEST(CurlErrorText, DropsOnlyTheElapsedTime) {
    const struct {
        const char* buffer;
        const char* expected;
    } cases[] = {
        {"Failed to connect to 127.0.0.1 port 1 after 4 ms: Couldn't connect to server",
         "Failed to connect to 127.0.0.1 port 1: Couldn't connect to server"},
        {"Operation timed out after 15001 milliseconds with 0 bytes received",
         "Operation timed out with 0 bytes received"},
        {"Resolving timed out after ms", "Resolving timed out after ms"},
        {"Could not resolve host: ads.example.com", "Could not resolve host: ads.example.com"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::CurlErrorText(c.buffer, CURLE_OK), c.expected) << c.buffer;
    // An empty buffer falls back to curl's own text for the code.
    EXPECT_EQ(engine::CurlErrorText("", CURLE_COULDNT_CONNECT), curl_easy_strerror(CURLE_COULDNT_CONNECT));
}

}  // namespace
