// The hint's ghost of a winning aim: a dashed line from the ball along that aim up to the first thing the
// aim line would strike there (a mirror, a wall, an obstacle, a domino; never a shadow trap), and a ring
// where it strikes. It is cast again every frame until the ball is launched, so a moving part that crosses
// the leg cuts it where that part stands.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class LineRenderer;
}
class PlayerControl;

class RouteGhost : public engine::Component {
public:
    engine::Ref<engine::GameObject> dashTemplate;  // an inactive object whose LineRenderer draws one dash
    engine::Ref<engine::LineRenderer> endRing;     // drawn round the point where the leg ends
    engine::Ref<PlayerControl> player;             // the ghost stays as it is once this ball is launched
    float clearance = 0.45f;                       // the first dash starts this far out, clear of the ball
    float dashLength = 0.3f;
    float gapLength = 0.2f;
    float ringRadius = 0.3f;
    float maxLength = 30;  // as far as the aim line reaches

    // Casts the leg from `origin` along `direction` and shows it; the point where it ends.
    engine::Vector3 Show(const engine::Vector3& origin, const engine::Vector3& direction);
    void Hide();
    bool shown() const { return shown_; }
    // Where the leg ends, and whether something stops it there.
    const engine::Vector3& end() const { return end_; }
    bool struck() const { return struck_; }
    // The dashes drawn now.
    int dashCount() const { return dashCount_; }

    void LateUpdate() override;

private:
    void Cast();
    void Draw();

    std::vector<engine::Ref<engine::GameObject>> dashes_;
    engine::Vector3 origin_{0, 0, 0};
    engine::Vector3 direction_{0, 0, 1};
    engine::Vector3 end_{0, 0, 0};
    bool struck_ = false;
    bool shown_ = false;
    int dashCount_ = 0;
};
