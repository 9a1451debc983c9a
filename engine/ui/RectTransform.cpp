/*
 * Computes interface rectangles and their screen placement from anchors, pivot and parent, on
 * demand and without caching. RectOf and ToScreen climb the parents recursively until a root
 * canvas supplies the base rectangle and matrix, or the parents run out. RectFor, PivotPositionIn
 * and LocalMatrixIn do the arithmetic for one level. The corner, box and hit-test methods build on
 * those results, so they reflect field changes at once.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// A canvas that is not a root yields nullptr, so its object is laid out like any other and the
// climb goes on.
const Canvas* RootCanvasOn(const Transform& transform) {
    const Canvas* canvas = transform.gameObject().GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

Matrix4 PlainLocalMatrix(const Transform& transform) {
    // Applied right to left: scale, then rotation, then translation.
    return glm::translate(Matrix4(1.0f), transform.localPosition()) *
           glm::mat4_cast(transform.localRotation()) * glm::scale(Matrix4(1.0f), transform.localScale());
}

}  // namespace

// Registers "RectTransform" (name, fields, methods); called by RegisterEngineTypes().
void RegisterRectTransform() {
    Register<RectTransform>("RectTransform")
        .Base<Transform>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::RectFor(const Rect& parentRect) const {
    const Vector2 parentSize = parentRect.size();
    // In an 800 by 600 parent, anchors (0,0) to (1,1) with sizeDelta (-20,-20) give 780 by 580; a
    // centred pivot puts the lower left corner at (-390,-290).
    const Vector2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PivotPositionIn(const Rect& parentRect) const {
    // The parent's rectangle has its own pivot at the origin, so its lower corner must be added
    // and is often negative.
    const Vector2 lower = parentRect.min() + anchorMin * parentRect.size();
    const Vector2 upper = parentRect.min() + anchorMax * parentRect.size();
    return lower + (upper - lower) * pivot + anchoredPosition;
}

Matrix4 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
    const Vector2 at = PivotPositionIn(parentRect);
    // Only z is taken from the local position; x and y come from the anchors, so stale stored
    // values do no harm here.
    return glm::translate(Matrix4(1.0f), Vector3(at, localPosition().z)) * glm::mat4_cast(localRotation()) *
           glm::scale(Matrix4(1.0f), localScale());
}

Rect RectTransform::rect() const {
    return RectOf(*this);
}

Rect RectTransform::RectOf(const Transform& transform) {
    // Tested first, so a root canvas's own anchors and sizeDelta play no part.
    if (const Canvas* canvas = RootCanvasOn(transform)) return canvas->canvasRect();
    const auto* rectTransform = dynamic_cast<const RectTransform*>(&transform);
    // A plain transform ends the climb with an empty rectangle: anchors of a child below it add
    // nothing and its size is just sizeDelta.
    if (!rectTransform) return {};
    return rectTransform->RectFor(transform.parent() ? RectOf(*transform.parent()) : Rect{});
}

Matrix4 RectTransform::ToScreen(const Transform& transform) {
    if (const Canvas* canvas = RootCanvasOn(transform)) return canvas->RootToScreen();
    const Transform* parent = transform.parent();
    // Without a root canvas above, the chain starts from the identity.
    const Matrix4 parentMatrix = parent ? ToScreen(*parent) : Matrix4(1.0f);
    if (const auto* rectTransform = dynamic_cast<const RectTransform*>(&transform)) {
        return parentMatrix * rectTransform->LocalMatrixIn(parent ? RectOf(*parent) : Rect{});
    }
    return parentMatrix * PlainLocalMatrix(transform);
}

Matrix4 RectTransform::LocalToScreenMatrix() const {
    return ToScreen(*this);
}

void RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
    const Matrix4 toScreen = LocalToScreenMatrix();
    const Rect r = rect();
    const Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    // The w of 1 applies the translation; depth is dropped.
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(toScreen * Vector4(local[i], 0, 1));
}

Rect RectTransform::GetScreenRect() const {
    Vector2 corners[4];
    GetScreenCorners(corners);
    Vector2 low = corners[0], high = corners[0];
    // Rotation makes the box larger than the rectangle: a square of side 100 turned by 45 degrees
    // gives about 141.
    for (const Vector2& c : corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    return Rect::MinMax(low, high);
}

std::optional<Vector2> RectTransform::ScreenToLocal(const Vector2& screenPoint) const {
    const Matrix4 toScreen = LocalToScreenMatrix();
    // Only the plane z = 0 of own space matters: invert the 2D part.
    const glm::mat2 linear{Vector2(toScreen[0]), Vector2(toScreen[1])};
    const float determinant = glm::determinant(linear);
    // A flattened placement has no inverse, and dividing by a near-zero determinant would give
    // useless coordinates.
    if (std::fabs(determinant) < 1e-12f) return std::nullopt;
    // Undoes screen = linear * local + translation, so the translation comes off first.
    return glm::inverse(linear) * (screenPoint - Vector2(toScreen[3]));
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    auto local = ScreenToLocal(screenPoint);
    // Testing in own space keeps rotated rectangles exact, unlike testing against GetScreenRect.
    return local && rect().Contains(*local);
}

void RectTransform::SetOffsets(const Vector2& min, const Vector2& max) {
    sizeDelta = max - min;
    // Inverse of offsetMin and offsetMax, using the sizeDelta just set: min (10,10) and max
    // (-10,-10) with a centred pivot give sizeDelta (-20,-20) and position (0,0).
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::SetSize(const Vector2& size) {
    const Rect parentRect = parent() ? RectOf(*parent()) : Rect{};
    // Solves RectFor's size formula for sizeDelta. anchoredPosition is untouched, so with
    // coinciding anchors the rectangle grows around its pivot.
    sizeDelta = size - (anchorMax - anchorMin) * parentRect.size();
}

void RectTransform::CopyPlacementFrom(const Transform& other) {
    Transform::CopyPlacementFrom(other);
    // Copying from a plain Transform leaves the layout fields as they were. The measured size is
    // not copied in either case.
    if (const auto* rectTransform = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin = rectTransform->anchorMin;
        anchorMax = rectTransform->anchorMax;
        pivot = rectTransform->pivot;
        anchoredPosition = rectTransform->anchoredPosition;
        sizeDelta = rectTransform->sizeDelta;
    }
}

}  // namespace engine
