/*
 * Keeps the requested level in one function-local static, empty until Set fills it.
 */
#include "game/flow/RequestedLevel.h"

namespace {
std::optional<int>& Slot() {
    static std::optional<int> level;
    return level;
}
}  // namespace

void RequestedLevel::Set(std::optional<int> level) {
    Slot() = level;
}

std::optional<int> RequestedLevel::Get() {
    return Slot();
}
