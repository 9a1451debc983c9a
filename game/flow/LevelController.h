// One icon of the level list: its number, its lock, the best stars of a level finished, a mark on the level
// reached, and a press that asks the controller for that level; a press on a locked one shakes it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class CameraController;
class StarRow;

class LevelController : public engine::Component {
public:
    engine::Ref<engine::Button> button;  // its press calls OnClick (wired in the template)
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::Text> levelIndex;  // the level's number, counted from 1
    engine::Ref<CameraController> cameraController;
    int index = 0;  // the level's number, counted from 0
    engine::Ref<engine::GameObject>
        finishedMark;  // shown on the levels before the one reached and on won ones
    engine::Ref<engine::GameObject> reachedMark;  // shown on the level reached
    engine::Ref<StarRow> stars;                   // the level's best stars, under its number

    bool locked() const { return locked_; }

    // Levels above `progress` are locked: no input, lock shown, no number, no stars. An open level that
    // is finished (before `progress`, or won) shows its best stars, empty ones when it was passed unwon.
    void Setup(CameraController* controller, int levelIndexFromZero, int progress);
    void OnClick();
    // A press on the lock: a low knock and a short shake of the icon; the level stays closed.
    void OnLockedClick();

private:
    bool locked_ = false;
};
