/*
 * Passes on the engine's current activity, asked for on each call.
 */
#include "kit/bridge/TamberUtils.h"

engine::AndroidActivity* TamberUtils::GetAndroidActivity() {
    return engine::AndroidActivity::Current();
}
