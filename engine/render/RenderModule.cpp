/*
 * Gathers the world into one reused frame and passes it to the backend, which is never null
 * because SetBackend puts a null backend in place of a missing one. Screenshots take the other
 * direction: the installed capturer calls Capture, which reads the picture back from the backend.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"

namespace engine {

RenderModule::RenderModule() : RenderModule(std::make_unique<NullRenderBackend>()) {}

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) {
    SetBackend(std::move(backend));
}

RenderModule::~RenderModule() {
    // The capturer holds this module's pointer, so it must not outlive the module.
    if (capturerInstalled_) ScreenCapture::SetCapturer(nullptr);
}

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    // Otherwise lastFrame would still show what was gathered for the previous backend.
    frame_.Clear();
    if (backend_->drawsFrames()) {
        ScreenCapture::SetCapturer([this](const std::string& path) { return Capture(path); });
        capturerInstalled_ = true;
    } else if (capturerInstalled_) {
        ScreenCapture::SetCapturer(nullptr);
        capturerInstalled_ = false;
    }
}

void RenderModule::Render(World& world) {
    if (!drawing_ || !backend_->drawsFrames()) return;
    builder_.Build(world, frame_);
    backend_->Draw(frame_);
}

bool RenderModule::Capture(const std::filesystem::path& file) {
    std::shared_ptr<Texture> picture = backend_->ReadFrame();
    if (!picture) {
        Log::Error("Render: no frame has been drawn yet to write to " + file.string());
        return false;
    }
    return picture->WritePng(file);
}

}  // namespace engine
