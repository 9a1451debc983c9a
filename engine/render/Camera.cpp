/*
 * Finds the scene's main camera, builds the view and projection matrices and converts points
 * between screen, viewport and world space. The conversions rest on pixelRect(), which turns the
 * normalised rect into pixels of the target texture or the screen, and on aspect(), which is
 * derived from it. Screen and world points are converted by way of viewport space. Nothing is
 * cached, so a changed field, transform or screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Searches depth first, an object before its children. An inactive object ends the search of its
// whole subtree.
Camera* FindMain(GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.CompareTag("MainCamera")) {
        for (Camera* camera : object.GetComponents<Camera>()) {
            // A tagged object whose cameras are all disabled does not end the search; its children
            // are still tried.
            if (camera->isActiveAndEnabled()) return camera;
        }
    }
    for (Transform* child : object.transform().children()) {
        if (Camera* found = FindMain(child->gameObject())) return found;
    }
    return nullptr;
}
}  // namespace

// Registers "Camera" (name, fields, methods); called by RegisterEngineTypes().
void RegisterCamera() {
    Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("targetTexture", &Camera::targetTexture);
}

// Walks the scene anew on each call, so code that needs the camera often should keep the result
// for the frame.
Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (GameObject* root : world->roots()) {
        if (Camera* found = FindMain(*root)) return found;
    }
    return nullptr;
}

// On a 1920 x 1080 target, a rect of {0.5, 0, 0.5, 1} gives {960, 0, 960, 1080}, the right half.
Vector4 Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

float Camera::aspect() const {
    const Vector4 pixels = pixelRect();
    // A viewport without height counts as square, which avoids a division by zero.
    return pixels.w > 0 ? pixels.z / pixels.w : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float halfHeight = orthographicSize;
        // With a size of 5 and a 16:9 viewport the view spans about 8.89 units to each side and 5
        // up and down.
        const float halfWidth = halfHeight * aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Our world is left-handed with +Z forward; GL view space looks down -Z, so Z flips.
    const Matrix4 cameraToWorld =
        glm::translate(Matrix4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The object's scale is left out of cameraToWorld, so scaling a camera or its parents does not
    // stretch the view. A point 10 units ahead has z = 10 after the inverse and -10 after the
    // flip.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

// Needs a viewport with non-zero width and height, as it divides by both.
Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Vector4 pixels = pixelRect();
    return {(screen.x - pixels.x) / pixels.z, (screen.y - pixels.y) / pixels.w, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Vector4 pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.z, pixels.y + viewport.y * pixels.w, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float ndcX = viewport.x * 2 - 1;
    const float ndcY = viewport.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        local = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, viewport.z};
    } else {
        // Half the view's height at that distance: with a field of view of 60 and z = 10 it is
        // tan(30°) * 10, about 5.77. At z = 0 every viewport point lands on the camera itself.
        const float halfHeight = std::tan(glm::radians(fieldOfView) / 2) * viewport.z;
        local = {ndcX * halfHeight * aspect(), ndcY * halfHeight, viewport.z};
    }
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Inverse of ViewportToWorldPoint: undo position and rotation, then map -1..1 to 0..1.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    if (orthographic) {
        return {(local.x / (orthographicSize * aspect()) + 1) / 2, (local.y / orthographicSize + 1) / 2,
                local.z};
    }
    // Behind the camera local.z and so halfHeight are negative, which mirrors x and y. Callers
    // must check the sign of the returned z before using them.
    const float halfHeight = std::tan(glm::radians(fieldOfView) / 2) * local.z;
    // A point in the camera's own plane has no projection, so the viewport's centre stands in for
    // it instead of a division by almost zero.
    if (std::abs(halfHeight) < 1e-12f) return {0.5f, 0.5f, local.z};
    return {(local.x / (halfHeight * aspect()) + 1) / 2, (local.y / halfHeight + 1) / 2, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

}  // namespace engine
