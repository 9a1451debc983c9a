// What the interface draws this frame: screen-space quads in draw order, ready for a painter.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Texture;
class World;

// One textured, coloured quad. Positions are screen pixels with the origin at the bottom left; uv (0, 0)
// is the bottom-left of the picture as seen (the painter turns that into texture rows). The colour
// already carries the groups' alpha.
struct UiQuad {
    Vector2 corners[4];  // bottom-left, bottom-right, top-right, top-left
    Vector2 uvMin{0, 0};
    Vector2 uvMax{1, 1};
    Color color;
    std::shared_ptr<Texture> texture;  // none: plain colour
};

class UiDrawList {
public:
    std::vector<UiQuad> quads;

    void Clear() { quads.clear(); }
    // Fills the list from every root canvas of the world: canvases by sortingOrder, then each canvas's
    // enabled graphics on active objects, parents before children and earlier siblings first. Fully
    // transparent quads are left out.
    void Build(World& world);

private:
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
