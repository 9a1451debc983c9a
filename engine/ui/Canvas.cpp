/*
 * Works out how a canvas tree maps to the screen, places its rectangles and reports size changes.
 * Rectangle, scale factor and screen matrix all come from the topmost canvas, so a nested canvas
 * gives the same answers as its root. Layout has two steps: RefreshNode hands each parent's
 * rectangle down and collects resized nodes in resized_, then RefreshLayout calls their listeners.
 */
#include "engine/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectSizeListener.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

Vector2 PivotOf(const Transform& transform) {
    const auto* rectTransform = dynamic_cast<const RectTransform*>(&transform);
    return rectTransform ? rectTransform->pivot : Vector2(0.5f, 0.5f);
}

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

// Registers "Canvas" (name, fields, methods); called by RegisterEngineTypes().
void RegisterCanvas() {
    Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
}

// Climbs to the top of the hierarchy without stopping at the first hit, so the last canvas found
// wins.
const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (const Canvas* above = t->gameObject().GetComponent<Canvas>()) root = above;
    }
    return *root;
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    const CanvasScaler* scaler = root.GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFor(Screen::width(), Screen::height());
}

// The origin is the pivot: on a 1080x1920 screen with scale 1.5 and a centred pivot the size is
// 720x1280 and the rectangle starts at (-360, -640).
Rect Canvas::canvasRect() const {
    const Canvas& root = rootCanvas();
    const Vector2 size = ScreenSize() / root.scaleFactor();
    const Vector2 pivot = PivotOf(root.transform());
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// A point is scaled first and then moved by the pivot's pixel position: in a 1080-wide screen at
// scale 1.5, x = -360 becomes -360 * 1.5 + 540 = 0, the left edge.
Matrix4 Canvas::RootToScreen() const {
    const Canvas& root = rootCanvas();
    const Vector2 at = PivotOf(root.transform()) * ScreenSize();
    const float scale = root.scaleFactor();
    return glm::scale(glm::translate(Matrix4(1.0f), Vector3(at, 0)), Vector3(scale, scale, 1));
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) RefreshLayout();
}

void Canvas::RefreshLayout() {
    Canvas& root = rootCanvas();
    if (&root != this) {
        root.RefreshLayout();
        return;
    }
    resized_.clear();
    RefreshNode(transform(), {});
    // Listeners run after the pass: they may move things around.
    for (const Ref<RectTransform>& resized : resized_) {
        RectTransform* rectTransform = resized.get();
        // A listener called earlier in this loop may have destroyed or deactivated this object.
        if (!rectTransform || !rectTransform->gameObject().activeInHierarchy()) continue;
        const auto& components = rectTransform->gameObject().components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            auto* listener = dynamic_cast<RectSizeListener*>(component);
            if (listener && component->isActiveAndEnabled()) listener->OnRectTransformDimensionsChange();
        }
    }
    resized_.clear();
}

void Canvas::RefreshNode(Transform& node, const Rect& parentRect) {
    // A skipped subtree keeps its old measured sizes, so a change made meanwhile is reported on
    // the first pass after it is active again.
    if (!node.gameObject().activeInHierarchy()) return;
    Rect own;
    auto* rectTransform = dynamic_cast<RectTransform*>(&node);
    if (&node == &transform()) {
        own = canvasRect();
    } else if (rectTransform) {
        own = rectTransform->RectFor(parentRect);
        const Vector2 at = rectTransform->PivotPositionIn(parentRect);
        const Vector3 position = rectTransform->localPosition();
        if (position.x != at.x || position.y != at.y) rectTransform->SetLocalPosition({at, position.z});
    }
    if (rectTransform) {
        const Vector2 size = own.size();
        // The first measurement is only recorded, as there is no earlier size to compare it with.
        if (rectTransform->measured_ && size != rectTransform->measuredSize_)
            resized_.emplace_back(rectTransform);
        rectTransform->measuredSize_ = size;
        rectTransform->measured_ = true;
    }
    for (Transform* child : node.children()) RefreshNode(*child, own);
}

}  // namespace engine
