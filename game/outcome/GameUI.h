// Holds a level's outcome and raises the win and lose events; switches the ball on when play begins and
// offers the retry, next and home actions of the scene-per-level flow.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class GameUI : public engine::Component {
public:
    static inline engine::Ref<GameUI> instance;  // the one of the current scene
    static inline int levelValue = 0;            // read when made; nothing assigns it

    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> LevelFailPanel;
    engine::Ref<engine::GameObject> TitlePanel;
    engine::Ref<engine::GameObject> InGamePanel;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> levelNumber;  // the level's text label
    bool gameWin = false;
    bool gameLose = false;

    void Awake() override;

    // Raise the event first, then set the flag, so listeners still see the level open.
    void LevelComplete();
    void LevelFail();
    // Switches on the ball's controller, turning and aiming.
    void Play();
    // While held (a pause popup shows) the ball takes no input at all; releasing gives back what it had.
    void HoldBall(bool hold);
    void Retry();
    void Next();
    void Home();

private:
    void SwitchOnBall();

    bool held_ = false;
    bool heldEnabled_[3] = {};  // controller, turning, aiming, as they were when the hold began
};
