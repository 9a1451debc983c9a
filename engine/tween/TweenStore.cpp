#include "engine/tween/TweenStore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

TweenStore::TweenStore() {
    entries_.reserve(64);
    spare_.reserve(64);
}

std::uint64_t TweenStore::Add(TweenTarget target, const TweenSettings& settings) {
    const std::uint64_t id = nextId_++;
    std::unique_ptr<Entry> entry;
    if (!spare_.empty()) {
        entry = std::move(spare_.back());
        spare_.pop_back();
        entry->id = id;
        entry->tween = Tween(std::move(target), settings);
        entry->released = false;
    } else {
        entry = std::make_unique<Entry>(Entry{id, Tween(std::move(target), settings), false});
    }
    // Appending is safe during Update: it walks by index over the count it started with.
    entries_.push_back(std::move(entry));
    return id;
}

Tween* TweenStore::Find(std::uint64_t id) {
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), id,
        [](const std::unique_ptr<Entry>& entry, std::uint64_t key) { return entry->id < key; });
    if (it == entries_.end() || (*it)->id != id || !(*it)->tween.IsPlaying()) return nullptr;
    return &(*it)->tween;
}

void TweenStore::Kill(std::uint64_t id, bool complete) {
    Tween* tween = Find(id);
    if (!tween) return;
    ++busy_;
    tween->Kill(complete);
    --busy_;
    dirty_ = true;
    Compact();
}

void TweenStore::KillAll() {
    for (const std::unique_ptr<Entry>& entry : entries_) entry->tween.Kill(false);
    dirty_ = true;
    Compact();
}

void TweenStore::Update(float scaledDt, float unscaledDt) {
    if (updating_) {
        Log::Error("TweenRunner::Update: called again from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    ++busy_;
    // Tweens added by callbacks during this walk wait for the next frame.
    for (std::size_t i = 0, count = entries_.size(); i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.tween.Advance(scaledDt, unscaledDt)) dirty_ = true;
    }
    --busy_;
    updating_ = false;
    Compact();
}

std::size_t TweenStore::Count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const auto& entry) { return entry->tween.IsPlaying(); }));
}

void TweenStore::Compact() {
    while (dirty_ && busy_ == 0) {
        dirty_ = false;
        // Releasing runs destructors of captured state, which may add or kill tweens: guard and walk
        // by index, re-reading the size.
        ++busy_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& entry = *entries_[i];
            if (!entry.released && !entry.tween.IsPlaying()) {
                entry.released = true;
                entry.tween.Release();
            }
        }
        --busy_;
        // No tween code runs from here on; keep the order of the rest.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->released) {
                spare_.push_back(std::move(entries_[i]));
                continue;
            }
            if (!entries_[i]->tween.IsPlaying()) dirty_ = true;
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    }
}

}  // namespace engine
