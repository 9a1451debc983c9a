// A label showing the stage to be played: the stored current level counted from 1, in the player's
// language ("STAGE 1").
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

class LevelText : public engine::Component {
public:
    engine::Ref<engine::Text> levelText;

    void Awake() override;
    void OnEnable() override;

    // The text of a stage number: the text table's "stage" with {0} for the number, or "STAGE n" while no
    // table is ready.
    static std::string StageText(int stage);

private:
    // Shows the stage again once the text table is ready.
    engine::Routine ShowWhenReady();
    void Show();
};
