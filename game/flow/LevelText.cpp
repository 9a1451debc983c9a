/*
 * Fills a label with the stage text, first at once and then again when translations arrive.
 * Enabling the component shows whatever text is available, and starts a routine if the
 * localization manager is still loading. The routine checks once a frame and ends in the same
 * display method, which reads the stored level afresh.
 */
#include "game/flow/LevelText.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/Progress.h"
#include "kit/localization/LocalizationManager.h"

namespace {
using Tamber::Localization::LocalizationManager;
}  // namespace

// Registers "LevelText" (name, fields, methods); called by RegisterGameTypes().
void RegisterLevelText() {
    engine::Register<LevelText>("LevelText").Field("levelText", &LevelText::levelText);
}

void LevelText::Awake() {
    levelText = GetComponent<engine::Text>();
}

void LevelText::OnEnable() {
    Show();
    if (levelText && LocalizationManager::IsInstanceExists() && !LocalizationManager::instance()->isReady())
        StartRoutine(ShowWhenReady());
}

std::string LevelText::StageText(int stage) {
    const std::string number = std::to_string(stage);
    const LocalizationManager* texts = LocalizationManager::instance();
    std::string text = texts && texts->isReady() ? texts->GetLocalizedValue("stage") : "stage";
    const size_t at = text.find("{0}");
    if (at == std::string::npos) return "STAGE " + number;  // no table, or one without the key
    // Replaces the first placeholder, three characters long: "STAGE {0}" with stage 4 becomes
    // "STAGE 4".
    return text.replace(at, 3, number);
}

void LevelText::Show() {
    // The stored level counts from 0, so a store without the key shows stage 1.
    if (engine::Text* label = levelText.get())
        label->text = StageText(Progress::GetLevel(Progress::CURRENT_LEVEL) + 1);
}

engine::Routine LevelText::ShowWhenReady() {
    // Existence is tested on each pass, so the wait also ends if the manager goes away.
    while (LocalizationManager::IsInstanceExists() && !LocalizationManager::instance()->isReady()) {
        co_await engine::WaitForEndOfFrame();
    }
    Show();
}
