// Handle to a body of a PhysicsWorld: safe to keep and pass after the body is gone.
#pragma once

#include <compare>
#include <cstdint>

namespace engine {

struct BodyId {
    // Slot of the body inside its world.
    uint32_t index = 0;
    // Which use of the slot; 0 means "no body".
    uint32_t generation = 0;

    bool IsValid() const { return generation != 0; }
    // Both fields in one number, for sorting and hashing.
    uint64_t Packed() const { return (uint64_t{generation} << 32) | index; }

    friend bool operator==(const BodyId&, const BodyId&) = default;
    friend auto operator<=>(const BodyId& a, const BodyId& b) { return a.Packed() <=> b.Packed(); }
};

}  // namespace engine
