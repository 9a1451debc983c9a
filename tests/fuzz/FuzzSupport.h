// What the fuzz targets share: quiet logging, and a failed check that stops the run with its reason.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

// The fuzzer runs millions of inputs: log lines are not echoed (a LogCapture still sees them), unless
// CHAINSHOT_FUZZ_LOG is set, to see what a kept input does.
inline void Quiet() {
    if (!std::getenv("CHAINSHOT_FUZZ_LOG")) engine::Log::SetEchoToStderr(false);
}

// A sound-behaviour check that failed: the input shows a fault even though nothing crashed.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Check(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
