/*
 * Keeps a camera's render target matched to the pixel size of the image on the same object.
 * Enabling and size changes both go through UpdateSize, which drops the old target and schedules
 * SetCameraTexture to make the new one. That method needs the references UpdateSize looked up and
 * does nothing without camera, image or rectangle. Disabling releases the target and turns the
 * camera off.
 */
#include "kit/utils/RenderTextureConsumer.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace Tamber::Utils {
// Registers "Tamber.Utils.RenderTextureConsumer" (name, fields, methods); called by RegisterKitTypes().
void RegisterRenderTextureConsumer() {
    engine::Register<RenderTextureConsumer>("Tamber.Utils.RenderTextureConsumer")
        .Field("m_OffscreenCam", &RenderTextureConsumer::m_OffscreenCam)
        .Method("SetCameraTexture", &RenderTextureConsumer::SetCameraTexture);
}

void RenderTextureConsumer::OnEnable() {
    UpdateSize();
}

void RenderTextureConsumer::UpdateSize() {
    if (!m_Image) m_Image = GetComponent<engine::RawImage>();
    if (!m_Rect) m_Rect = dynamic_cast<engine::RectTransform*>(&transform());
    if (!m_Canvas) m_Canvas = gameObject().GetComponentInParent<engine::Canvas>();
    if (s_CurrentRt) {
        if (engine::Camera* camera = m_OffscreenCam.get()) camera->targetTexture = nullptr;
        Release();
    }
    // The method is named by string, so renaming it means changing this text as well.
    Invoke("SetCameraTexture", 0.01f);
}

void RenderTextureConsumer::SetCameraTexture() {
    engine::Camera* camera = m_OffscreenCam.get();
    engine::RawImage* image = m_Image.get();
    if (!camera || !image || !m_Rect) return;
    const float scale = m_Canvas ? m_Canvas->scaleFactor() : 1.0f;
    const engine::Rect rect = m_Rect->rect();
    // Layout units times the canvas scale give pixels, with the fraction cut off: 300.5 wide at
    // scale 1.5 is 450.75, so 450.
    const int width = static_cast<int>(rect.width * scale);
    const int height = static_cast<int>(rect.height * scale);
    // Smaller than a pixel either way: nothing to draw into.
    if (width < 1 || height < 1) return;
    s_CurrentRt = engine::Texture::RenderTarget(width, height, gameObject().name() + " (camera picture)");
    camera->SetEnabled(true);
    camera->targetTexture = s_CurrentRt;
    image->texture = s_CurrentRt;
}

void RenderTextureConsumer::OnRectTransformDimensionsChange() {
    // While inactive no target is wanted; OnEnable measures again later.
    if (enabled() && gameObject().activeInHierarchy()) UpdateSize();
}

void RenderTextureConsumer::OnDisable() {
    if (s_CurrentRt) Release();
    if (engine::Camera* camera = m_OffscreenCam.get()) camera->SetEnabled(false);
}

void RenderTextureConsumer::Release() {
    // Clears the image only if it still shows this target, so a texture set by other code stays.
    // The comparison has to come before the reset.
    if (engine::RawImage* image = m_Image.get(); image && image->texture == s_CurrentRt)
        image->texture = nullptr;
    s_CurrentRt.reset();
}

}  // namespace Tamber::Utils
