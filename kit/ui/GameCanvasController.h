// The in-game screen's handlers: pause, resume, restart and quit, and the win and lose popups.
#pragma once

#include "engine/scene/Component.h"

namespace Tamber::UI {

// Listens to GameEvent exactly while enabled. The only code that changes the engine's time scale; the
// popups animate on unscaled time, so they play while the game is paused.
class GameCanvasController : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    void QuitGame();
    void PauseGame();
    void ResumeGame();
    void RestartGame();
    // Kept for the buttons of reward screens; they do nothing.
    void ClaimAward() {}
    void DoubleClaimAward() {}
    void ContinueGameWithCoin() {}
    void ContinueGameWithVideo() {}
    // Pops up the "Win" or "Lose" canvas of the controller on the same object.
    void OnGameWin();
    void OnGameLose();
};

}  // namespace Tamber::UI
