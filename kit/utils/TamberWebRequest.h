// The kit's asynchronous web helper: GET with a ready-made query and URL-encoded form POST, each run as a
// routine on this component that hands the finished response to a callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/web/WebResponse.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Utils {

class TamberWebRequest : public Singleton<TamberWebRequest> {
public:
    // Gets the response, or nullptr when the request failed at the network level (an HTTP error status is
    // a response). The response is valid only during the call.
    using Callback = std::function<void(const engine::WebResponse*)>;
    using FormData = std::vector<std::pair<std::string, std::string>>;

    // GETs url, or url + "?" + data when data is not empty; data goes in as it is, unescaped.
    void HttpGet(std::string_view url, std::string_view data, Callback callback);
    // POSTs the fields as a URL-encoded form, in the order given.
    void HttpPost(std::string_view url, FormData data, Callback callback);

    // The routines behind them, made but not started.
    static engine::Routine GetRequest(std::string uri, Callback callback);
    static engine::Routine PostRequest(std::string uri, FormData data, Callback callback);
};

}  // namespace Tamber::Utils
