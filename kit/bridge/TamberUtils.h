// The kit's static helpers: the current Android activity, and a blocking form POST with its certificate
// check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AndroidActivity.h"

class TamberUtils {
public:
    // The activity, or nullptr when there is no Android side (any desktop run without a stand-in).
    static engine::AndroidActivity* GetAndroidActivity();

    // POSTs an already URL-encoded form body and returns the answer's body, or nullopt (logged) on any
    // failure. Blocks the caller.
    [[nodiscard]] static std::optional<std::string> HttpPost(std::string_view url, std::string_view data);
    // Whether a server certificate check passed: true exactly when it reported no error.
    [[nodiscard]] static bool CheckValidationResult(long verifyResult);
};
