// Gives an off-screen camera a render target of the pixel size of an interface image, and shows the
// camera's picture in that image; the target follows the image's size.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/ui/RectSizeListener.h"

namespace engine {
class Camera;
class Canvas;
class RawImage;
class RectTransform;
class Texture;
}  // namespace engine

namespace Tamber::Utils {

class RenderTextureConsumer : public engine::Component, public engine::RectSizeListener {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // Made when asked for (0.01 s after an enabling or a size change): the pixel size of the image.
    void SetCameraTexture();
    const std::shared_ptr<engine::Texture>& currentTexture() const { return s_CurrentRt; }

    engine::Ref<engine::Camera> m_OffscreenCam;

protected:
    // Drops the target made so far and asks for a new one.
    void UpdateSize();

private:
    void Release();

    std::shared_ptr<engine::Texture> s_CurrentRt;
    engine::Ref<engine::RawImage> m_Image;
    engine::Ref<engine::RectTransform> m_Rect;
    engine::Ref<engine::Canvas> m_Canvas;
};

}  // namespace Tamber::Utils
