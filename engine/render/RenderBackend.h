// The narrow interface the render module draws through: a GL ES 3.0 backend in a window or offscreen, or
// the null backend when there is nothing to draw on.
#pragma once

#include <memory>

#include "engine/render/RenderFrame.h"

namespace engine {

class Texture;

// What drawing the last frame took.
struct RenderStats {
    int drawCalls = 0;  // every draw call of the frame, the interface's included
    int meshes = 0;     // mesh draws the frame asked for, over every pass and camera
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for a backend that draws nothing: the module then does not even gather frames.
    virtual bool drawsFrames() const = 0;
    virtual void Draw(const RenderFrame& frame) = 0;
    // The last drawn frame as a picture (rows from the top), or nullptr when none was drawn.
    [[nodiscard]] virtual std::shared_ptr<Texture> ReadFrame() { return nullptr; }
    // What the last drawn frame took (nothing for a backend that draws nothing).
    virtual RenderStats lastStats() const { return {}; }
};

// Headless: draws nothing.
class NullRenderBackend final : public RenderBackend {
public:
    bool drawsFrames() const override { return false; }
    void Draw(const RenderFrame&) override {}
};

}  // namespace engine
