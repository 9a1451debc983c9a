/*
 * Logs a text behind a prefix; registering during static initialisation lets Write be found by its
 * name.
 */
#include "engine/scene/DebugLog.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {
const bool registered =
    Register<DebugLog>("DebugLog").Field("prefix", &DebugLog::prefix).Method("Write", &DebugLog::Write);
}  // namespace

void DebugLog::Write(const std::string& text) {
    Log::Info(prefix + text);
}

}  // namespace engine
