// A camera: how the scene is seen (perspective or orthographic, viewport, clear colour) and the conversions
// between screen, viewport and world coordinates that input relies on.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/CameraClearFlags.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    using ClearFlags = CameraClearFlags;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Vector4 rect{0, 0, 1, 1};  // viewport: x, y, width, height in 0..1 of the screen
    float depth = 0;           // cameras draw in rising depth order
    // Draws into this texture instead of the screen (before the screen's cameras); null: the screen.
    std::shared_ptr<Texture> targetTexture;

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();

    // Pixels of the camera's viewport on the screen (or on its target texture).
    Vector4 pixelRect() const;
    float aspect() const;
    Matrix4 projectionMatrix() const;
    // From world space to the camera's (OpenGL-style, looking down -Z) view space.
    Matrix4 worldToCameraMatrix() const;

    // Screen pixels (origin bottom left) ↔ viewport (0..1 over the camera's rectangle); z passes through.
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // z is the distance in front of the camera, world units.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<Camera::ClearFlags> {
    static constexpr std::string_view names[] = {"Skybox", "SolidColor", "DepthOnly", "Nothing"};
};

}  // namespace engine
