// Base of everything an interface canvas draws (images, raw images, texts): colour and hit testing.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;
class UiQuadWriter;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether a pointer press can land on it.
    bool raycastTarget = true;

    // The object's rectangle; nullptr when the object has a plain Transform.
    RectTransform* rectTransform() const;
    // A control's state colour (pressed, disabled), multiplied into the colour when drawn; not saved.
    const Color& stateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }

    // Adds the graphic's quads, in its own space, for this frame.
    virtual void Populate(UiQuadWriter& out) = 0;

private:
    Color stateTint_{1, 1, 1, 1};
};

}  // namespace engine
