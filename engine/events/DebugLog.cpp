#include "engine/events/DebugLog.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {
// Registers "DebugLog" (name, fields, methods); called by RegisterEngineTypes().
void RegisterDebugLog() {
    Register<DebugLog>("DebugLog").Field("prefix", &DebugLog::prefix).Method("Write", &DebugLog::Write);
}

void DebugLog::Write(const std::string& text) {
    Log::Info(prefix + text);
}

}  // namespace engine
