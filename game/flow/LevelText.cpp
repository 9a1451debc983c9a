#include "game/flow/LevelText.h"

#include <string>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/Progress.h"

namespace {
const bool registered = engine::Register<LevelText>("LevelText").Field("levelText", &LevelText::levelText);
}  // namespace

void LevelText::Awake() {
    levelText = GetComponent<engine::Text>();
}

void LevelText::OnEnable() {
    if (engine::Text* label = levelText.get())
        label->text = "STAGE " + std::to_string(Progress::GetLevel(Progress::CURRENT_LEVEL) + 1);
}
