/*
 * Rebuilds the frame's quads by walking the collected canvases and letting each visited graphic
 * write its own quads, repeating the walk once if a glyph atlas was cleared meanwhile.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiQuadWriter.h"
#include "engine/ui/UiTraversal.h"

namespace engine {
namespace {

class DrawVisitor final : public UiVisitor {
public:
    explicit DrawVisitor(UiDrawList& list) : list_(list) {}
    void Visit(Graphic& graphic, const UiNodeState& state) override {
        // Skipping Populate also spares the layout and glyph work of texts in a fully faded group.
        if (state.group.alpha <= 0) return;
        Color multiplier = graphic.stateTint();
        multiplier.a *= state.group.alpha;
        UiQuadWriter writer(list_, state.toScreen, state.rect, multiplier, state.pixelsPerUnit);
        graphic.Populate(writer);
    }

private:
    UiDrawList& list_;
};

}  // namespace

void UiDrawList::Build(World& world) {
    UiTraversal::CollectCanvases(world, canvases_);
    DrawVisitor visitor(*this);
    // A glyph atlas that filled up part-way leaves the texts before it pointing at stale glyphs: once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts empty, or the second would append to the stale quads of the first.
        quads.clear();
        const uint64_t clears = Font::ClearCount();
        for (Canvas* canvas : canvases_) UiTraversal::Walk(*canvas, visitor);
        if (Font::ClearCount() == clears) break;
    }
    // The raw canvas pointers are dropped so that none outlives this call; the vector's memory is
    // reused.
    canvases_.clear();
}

}  // namespace engine
