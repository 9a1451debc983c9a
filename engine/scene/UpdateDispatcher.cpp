/*
 * Keeps the started components in one list per phase and calls them in list order, checking before
 * each call that the component is active and not about to be destroyed. Each component stores its
 * own slot numbers, so taking it out is a direct write of null instead of a search. Compact closes
 * those gaps and renumbers the slots, so it must run between passes.
 */
#include "engine/scene/UpdateDispatcher.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {
namespace {

template <class T>
void EraseNulls(std::vector<T*>& items) {
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
}

bool Runs(const Component* component) {
    return component && component->isActiveAndEnabled() && !component->destroyPending();
}

}  // namespace

UpdateDispatcher::UpdateDispatcher() {
    const size_t expected = 1024;
    pendingStarts_.reserve(expected);
    updaters_.reserve(expected);
    lateUpdaters_.reserve(expected);
}

void UpdateDispatcher::QueueStart(Component& component) {
    if (component.started_ || component.startQueued_) return;
    component.startQueued_ = true;
    component.startSlot_ = static_cast<int>(pendingStarts_.size());
    pendingStarts_.push_back(&component);
}

void UpdateDispatcher::RunStarts() {
    // The size is read afresh each turn and no iterator is held, since a Start may grow the
    // vector.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* component = pendingStarts_[i];
        if (!component) continue;
        component->startQueued_ = false;
        component->startSlot_ = -1;
        // A component that is inactive when its turn comes leaves the queue unstarted and needs
        // QueueStart again.
        if (component->started_ || !Runs(component)) continue;
        component->started_ = true;
        // Listed before Start is called, so if Start removes the component, Remove finds its slots
        // and clears them.
        Add(*component);
        component->Start();
    }
    pendingStarts_.clear();
}

// By index: an Update may start components, and so grow the list.
void UpdateDispatcher::RunUpdates() {
    for (size_t i = 0; i < updaters_.size(); ++i) {
        if (Component* component = updaters_[i]; Runs(component)) component->Update();
    }
}

void UpdateDispatcher::RunLateUpdates() {
    for (size_t i = 0; i < lateUpdaters_.size(); ++i) {
        if (Component* component = lateUpdaters_[i]; Runs(component)) component->LateUpdate();
    }
}

void UpdateDispatcher::Add(Component& component) {
    if (component.dispatch_.update && component.updateSlot_ < 0) {
        component.updateSlot_ = static_cast<int>(updaters_.size());
        updaters_.push_back(&component);
    }
    if (component.dispatch_.lateUpdate && component.lateUpdateSlot_ < 0) {
        component.lateUpdateSlot_ = static_cast<int>(lateUpdaters_.size());
        lateUpdaters_.push_back(&component);
    }
}

void UpdateDispatcher::Remove(Component& component) {
    if (component.updateSlot_ >= 0) {
        // Erasing here would shift later entries under a running pass and make their stored slots
        // wrong.
        updaters_[component.updateSlot_] = nullptr;
        component.updateSlot_ = -1;
        dirty_ = true;
    }
    if (component.lateUpdateSlot_ >= 0) {
        lateUpdaters_[component.lateUpdateSlot_] = nullptr;
        component.lateUpdateSlot_ = -1;
        dirty_ = true;
    }
    if (component.startQueued_) {
        pendingStarts_[static_cast<size_t>(component.startSlot_)] = nullptr;
        component.startQueued_ = false;
        component.startSlot_ = -1;
    }
}

void UpdateDispatcher::Compact() {
    if (!dirty_) return;
    EraseNulls(updaters_);
    EraseNulls(lateUpdaters_);
    // In [A, null, C], C moves from slot 2 to 1; with the old number, a later Remove would write
    // to the wrong place.
    for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateSlot_ = static_cast<int>(i);
    for (size_t i = 0; i < lateUpdaters_.size(); ++i) lateUpdaters_[i]->lateUpdateSlot_ = static_cast<int>(i);
    dirty_ = false;
}

}  // namespace engine
