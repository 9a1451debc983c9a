// Shows one of two objects: the white one, with the black one hidden, whenever it is enabled.
#pragma once

#include "engine/scene/GameObject.h"

namespace Tamber::Utils {

class BlackSwitcher : public engine::Component {
public:
    engine::Ref<engine::GameObject> white;
    engine::Ref<engine::GameObject> black;

    void OnEnable() override;
};

}  // namespace Tamber::Utils
