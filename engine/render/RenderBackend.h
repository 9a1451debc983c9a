// The narrow interface the render module draws through: a GL ES 3.0 backend in a window or offscreen, or
// the null backend when there is nothing to draw on.
#pragma once

#include <memory>

#include "engine/render/RenderFrame.h"

namespace engine {

class Texture;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for a backend that draws nothing: the module then does not even gather frames.
    virtual bool drawsFrames() const = 0;
    virtual void Draw(const RenderFrame& frame) = 0;
    // The last drawn frame as a picture (rows from the top), or nullptr when none was drawn.
    virtual std::shared_ptr<Texture> ReadFrame() { return nullptr; }
};

// Headless: draws nothing.
class NullRenderBackend final : public RenderBackend {
public:
    bool drawsFrames() const override { return false; }
    void Draw(const RenderFrame&) override {}
};

}  // namespace engine
