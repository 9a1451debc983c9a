// Groups the mesh draws of one pass into instanced draw calls: draws of one shape share a call when they
// also look the same (one material, and one handedness, so their triangles wind alike), or, for a depth
// pass, whatever they look like. The draws come in the pass's order, which SortByDistance gives.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

// One draw call: the shape and the material are those of `first`; its instances are
// MeshBatcher::draws()[firstDraw, firstDraw + count).
struct MeshBatch {
    const MeshDraw* first = nullptr;
    bool mirrored = false;  // a mirrored scale, which turns the triangles round
    size_t firstDraw = 0;
    size_t count = 0;
};

class MeshBatcher {
public:
    enum class Match {
        Shape,  // depth only: the same shape is enough
        Look,   // the same shape, material and handedness
    };
    enum class Order {
        FirstCome,  // each draw joins the first batch like it; batches in the order they were opened
        Kept,       // only neighbours join, so the draws stay in the given order (see-through meshes)
    };

    // Refills the batches; their lists keep their memory from pass to pass.
    void Batch(const std::vector<const MeshDraw*>& draws, Match match, Order order);

    const std::vector<MeshBatch>& batches() const { return batches_; }
    // The draws batch after batch, each batch's in the order given.
    const std::vector<const MeshDraw*>& draws() const { return sorted_; }

private:
    std::vector<MeshBatch> batches_;
    std::vector<size_t> batchOf_;
    std::vector<const MeshDraw*> sorted_;
};

// Orders a pass's draws by how far their centres are from the eye; draws as far keep their order.
enum class Distance { NearestFirst, FarthestFirst };
void SortByDistance(std::vector<const MeshDraw*>& draws, const Vector3& eye, Distance order);

// Whether two draws use the same shape: the same primitive, or the same loaded mesh file.
bool SameShape(const MeshDraw& a, const MeshDraw& b);
// Whether two draws look the same apart from where they are.
bool SameMaterial(const MeshDraw& a, const MeshDraw& b);

}  // namespace engine
