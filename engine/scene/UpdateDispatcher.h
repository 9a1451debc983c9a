// Calls each component's per-frame steps by phase: Start once before its first Update, then Update and
// LateUpdate every frame, in the order the components started.
#pragma once

#include <vector>

namespace engine {

class Component;

// Only components whose type overrides Update (or LateUpdate) are in that phase's list. A component
// removed during a pass is skipped at once; the lists close their gaps at the end of the frame.
class UpdateDispatcher {
public:
    UpdateDispatcher();
    UpdateDispatcher(const UpdateDispatcher&) = delete;
    UpdateDispatcher& operator=(const UpdateDispatcher&) = delete;

    // Queues the component's Start for the next pass, unless it has started or is queued already.
    void QueueStart(Component& component);
    // Starts the queued components, each then joining the Update and LateUpdate lists; Starts may queue
    // more components, which start in this pass too.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Takes the component out of every list (it is being destroyed).
    void Remove(Component& component);
    // Closes the gaps left by removed components.
    void Compact();

private:
    void Add(Component& component);

    std::vector<Component*> pendingStarts_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool dirty_ = false;
};

}  // namespace engine
