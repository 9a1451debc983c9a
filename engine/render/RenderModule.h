// Plugs drawing into the frame loop: after LateUpdate it gathers the scene into a RenderFrame and hands it
// to its backend (the null one until a window or an offscreen context gives it a GL backend). With a
// backend that draws, it also serves screenshots (engine::ScreenCapture) from the last drawn frame.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/EngineModule.h"

namespace engine {

class RenderModule final : public EngineModule {
public:
    RenderModule();
    explicit RenderModule(std::unique_ptr<RenderBackend> backend);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    // Replaces the backend (null: back to drawing nothing); the old one is released first.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // Off: frames are not drawn at all (a screenshot run skipping to its moment). On by default.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool drawing() const { return drawing_; }

    void Render(World& world) override;

    // The frame gathered last (empty before the first drawn frame).
    const RenderFrame& lastFrame() const { return frame_; }
    // Writes the last drawn frame as a PNG; false (and logged) when nothing was drawn or the file fails.
    [[nodiscard]] bool Capture(const std::filesystem::path& file);

private:
    std::unique_ptr<RenderBackend> backend_;
    FrameBuilder builder_;
    RenderFrame frame_;
    bool drawing_ = true;
    bool capturerInstalled_ = false;
};

}  // namespace engine
