// Slots of a table reused after they are freed, so indices into it stay put.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The index of a slot for a new entry: the last one freed, or a new default-made one at the end.
template <class T>
uint32_t TakeSlot(std::vector<T>& table, std::vector<uint32_t>& freed) {
    if (!freed.empty()) {
        const uint32_t index = freed.back();
        freed.pop_back();
        return index;
    }
    table.emplace_back();
    return uint32_t(table.size() - 1);
}

}  // namespace engine
