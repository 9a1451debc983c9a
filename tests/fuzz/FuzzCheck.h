// What every fuzz target shares: a quiet log, and a check that stops the run on a broken promise so the
// fuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace fuzz {

// Log lines about refused input would drown the fuzzer's own output.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
}

inline void Check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", promise);
    std::abort();
}

}  // namespace fuzz
