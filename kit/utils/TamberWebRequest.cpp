#include "kit/utils/TamberWebRequest.h"

#include <memory>

#include "engine/reflect/Registry.h"
#include "engine/web/WebRequest.h"

namespace Tamber::Utils {
namespace {
// Hands a finished request to the callback: its response, or nullptr after a network failure.
void Report(const engine::WebRequest& request, const TamberWebRequest::Callback& callback) {
    if (callback) callback(request.networkError() ? nullptr : &request.response());
}
}  // namespace

// Registers "Tamber.Utils.TamberWebRequest" (name, fields, methods); called by RegisterKitTypes().
void RegisterTamberWebRequest() {
    engine::Register<TamberWebRequest>("Tamber.Utils.TamberWebRequest");
}

void TamberWebRequest::HttpGet(std::string_view url, std::string_view data, Callback callback) {
    std::string uri(url);
    if (!data.empty()) {
        uri += '?';
        uri += data;
    }
    StartRoutine(GetRequest(std::move(uri), std::move(callback)));
}

void TamberWebRequest::HttpPost(std::string_view url, FormData data, Callback callback) {
    StartRoutine(PostRequest(std::string(url), std::move(data), std::move(callback)));
}

engine::Routine TamberWebRequest::GetRequest(std::string uri, Callback callback) {
    // The request is released when the routine ends, or is abandoned with its object.
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(std::move(uri));
    co_await request->Wait();
    Report(*request, callback);
}

engine::Routine TamberWebRequest::PostRequest(std::string uri, FormData data, Callback callback) {
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::PostForm(std::move(uri), data);
    co_await request->Wait();
    Report(*request, callback);
}

}  // namespace Tamber::Utils
