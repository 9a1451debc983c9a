/*
 * Sorts draws by distance and packs them into runs that one instanced call can draw. Batch first
 * gives each draw a batch index, then turns the batch sizes into start offsets, and last copies
 * the draw pointers into their slots. The results hold pointers to the caller's draws, so those
 * must outlive their use.
 */
#include "engine/render/MeshBatcher.h"

#include <algorithm>

namespace engine {

bool SameShape(const MeshDraw& a, const MeshDraw& b) {
    // The file matters only for File shapes; for a primitive it is ignored, so a leftover value
    // cannot split a batch.
    return a.mesh == b.mesh && (a.mesh != MeshShape::File || a.file == b.file);
}

bool SameMaterial(const MeshDraw& a, const MeshDraw& b) {
    return a.texture == b.texture && a.color == b.color && a.lit == b.lit &&
           a.receiveShadows == b.receiveShadows && a.metallic == b.metallic && a.glossiness == b.glossiness &&
           a.tiling == b.tiling;
}

void SortByDistance(std::vector<const MeshDraw*>& draws, const Vector3& eye, Distance order) {
    const auto distance = [&](const MeshDraw* draw) { return glm::length(Vector3(draw->model[3]) - eye); };
    std::stable_sort(draws.begin(), draws.end(), [&](const MeshDraw* a, const MeshDraw* b) {
        // Both directions use a strict comparison, as std::stable_sort requires; negating one to
        // get the other would break that for equal distances.
        return order == Distance::NearestFirst ? distance(a) < distance(b) : distance(a) > distance(b);
    });
}

void MeshBatcher::Batch(const std::vector<const MeshDraw*>& draws, Match match, Order order) {
    batches_.clear();
    batchOf_.clear();
    for (const MeshDraw* draw : draws) {
        // An odd number of negative scale axes gives a negative determinant: (-1, 1, 1) is
        // mirrored, (-1, -1, 1) is not. Shape matching leaves this false, so handedness never
        // splits its batches.
        const bool mirrored = match == Match::Look && glm::determinant(glm::mat3(draw->model)) < 0;
        const auto like = [&](const MeshBatch& batch) {
            return SameShape(*batch.first, *draw) && batch.mirrored == mirrored &&
                   (match == Match::Shape || SameMaterial(*batch.first, *draw));
        };
        // An index equal to the batch count means "no match yet" and opens a new batch below.
        size_t index = batches_.size();
        if (order == Order::Kept) {
            if (!batches_.empty() && like(batches_.back())) index = batches_.size() - 1;
        } else {
            for (size_t i = 0; i < batches_.size() && index == batches_.size(); ++i)
                if (like(batches_[i])) index = i;
        }
        if (index == batches_.size()) batches_.push_back({draw, mirrored, 0, 0});
        ++batches_[index].count;
        batchOf_.push_back(index);
    }
    // Draws A, B, A under FirstCome give batchOf_ 0, 1, 0 and counts 2, 1, hence firstDraw 0, 2
    // and the result A, A, B. Kept would open three batches.
    size_t next = 0;
    for (MeshBatch& batch : batches_) {
        batch.firstDraw = next;
        next += batch.count;
        // The count restarts at zero because the next loop uses it as the batch's write position
        // and so builds it up again.
        batch.count = 0;
    }
    sorted_.resize(next);
    for (size_t i = 0; i < draws.size(); ++i) {
        MeshBatch& batch = batches_[batchOf_[i]];
        sorted_[batch.firstDraw + batch.count++] = draws[i];
    }
}

}  // namespace engine
