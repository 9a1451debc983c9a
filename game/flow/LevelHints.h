// What the game tells the player about the level in play: a tip where an idea first appears (in place of
// the line on how to aim), and after enough tries that did not win (the tries LevelStars counts) a Hint
// button that, when pressed and only then, shows the first leg of a winning shot as a ghost line with a
// line of text. CameraController tells it which level it built.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/flow/LevelHintTable.h"

namespace engine {
class Text;
}  // namespace engine
class RouteGhost;

class LevelHints : public engine::Component {
public:
    std::string hintsFile = "levels/hints.json";  // the hints table among the assets
    int failsBeforeHint = 3;                      // tries of a level that did not win before its Hint shows
    engine::Ref<engine::GameObject> hintButton;   // in the in-game screen; hidden until a hint is offered
    engine::Ref<engine::GameObject> aimHint;      // the line on how to aim, which a tip or the hint replaces
    engine::Ref<engine::Text> tipLabel;           // shows a level's tip
    engine::Ref<engine::GameObject> routeHint;    // the hint's line of text
    engine::Ref<RouteGhost> routeGhost;
    engine::Ref<engine::Transform> ball;  // the ghost starts where the ball stands when the level is built
    std::string randomLevelTip = "tip_random_level";  // the tip of a random level past the last one

    void OnEnable() override;
    void OnDisable() override;

    // Level number `level` (counted from 0, past the last template for a random one) is built from
    // template `templateIndex`: shows its tip, and its Hint button after enough tries that did not win.
    void OnLevelBuilt(int level, int templateIndex);
    // The Hint button: the ghost of the first leg and the hint's text.
    void ShowHint();

    bool hintOffered() const { return offered_; }
    bool hintShown() const { return shown_; }
    // The tip key shown on this level; empty for none.
    const std::string& tip() const { return tip_; }

private:
    void OnGameWin();
    void OnGameLose();
    void EndTry();
    // Puts the tip's text on its label once the text tables are ready.
    engine::Routine ShowTipWhenReady();

    std::optional<LevelHintTable> table_;
    std::optional<float> turn_;  // the winning aim of the level built
    std::string tip_;
    int template_ = -1;
    bool offered_ = false;
    bool shown_ = false;
    bool tryOver_ = false;  // this visit's play has been won, lost or given up
    engine::Vector3 ballStart_{0, 0, 0};
    engine::Quaternion ballRotation_{1, 0, 0, 0};
};
