// A label showing the stage to be played: "STAGE " and the stored current level counted from 1.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class LevelText : public engine::Component {
public:
    engine::Ref<engine::Text> levelText;

    void Awake() override;
    void OnEnable() override;
};
