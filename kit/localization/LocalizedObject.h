// Shows the Chinese or the other-language variant of an object, by the localization manager's language.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tamber::Localization {

class LocalizedObject : public engine::Component {
public:
    engine::Ref<engine::GameObject> enObject;
    engine::Ref<engine::GameObject> cnObject;

    void Start() override;
};

}  // namespace Tamber::Localization
