// The text of a failed libcurl transfer, without the elapsed time curl puts in it, so that logs and
// traces of the same failure read the same on every run.
#pragma once

#include <curl/curl.h>

#include <cctype>
#include <string>

namespace engine {

inline std::string CurlErrorText(const char* errorBuffer, CURLcode result) {
    std::string text = (errorBuffer && errorBuffer[0] != '\0') ? errorBuffer : curl_easy_strerror(result);
    // "Failed to connect to host port 1 after 3 ms: ..." becomes "Failed to connect to host port 1: ...",
    // "timed out after 15001 milliseconds with ..." becomes "timed out with ...".
    for (size_t at = text.find(" after "); at != std::string::npos; at = text.find(" after ", at + 1)) {
        size_t end = at + 7;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == at + 7) continue;
        for (const char* unit : {" milliseconds", " ms"}) {
            const std::string u(unit);
            if (text.compare(end, u.size(), u) == 0) {
                text.erase(at, end + u.size() - at);
                return text;
            }
        }
    }
    return text;
}

}  // namespace engine
