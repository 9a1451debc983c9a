// The live tweens of one runner, in creation order at stable addresses; handles reach it by weak pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenStore {
public:
    TweenStore();

    // Adds a tween and returns its id; ids only grow, so a stale id never names a newer tween.
    std::uint64_t Add(TweenTarget target, const TweenSettings& settings);
    // The playing tween of an id, or null. Valid until the next compaction (never during callbacks).
    Tween* Find(std::uint64_t id);
    void Kill(std::uint64_t id, bool complete);
    void KillAll();
    void Update(float scaledDt, float unscaledDt);
    std::size_t Count() const;

private:
    struct Entry {
        std::uint64_t id = 0;
        Tween tween;
        bool released = false;
    };

    // Frees ended tweens once no callback is running.
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;  // creation order, so ids ascend
    std::vector<std::unique_ptr<Entry>> spare_;    // released entries, reused by Add
    std::uint64_t nextId_ = 1;
    int busy_ = 0;        // depth of calls that may run tween callbacks
    bool dirty_ = false;  // some tween ended since the last compaction
    bool updating_ = false;
};

}  // namespace engine
