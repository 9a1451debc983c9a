#include "engine/tween/WorldTweens.h"

#include <cassert>
#include <memory>

#include "engine/scene/TweenStep.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The runner in the world's tween step.
class WorldTweenRunner final : public TweenStep {
public:
    void Advance(float scaledDt, float unscaledDt) override { runner.Update(scaledDt, unscaledDt); }
    TweenRunner runner;
};

}  // namespace

TweenRunner& Tweens(World& world) {
    if (!world.tweenStep()) world.SetTweenStep(std::make_unique<WorldTweenRunner>());
    // Only this function sets a world's tween step, so what is there is a WorldTweenRunner.
    auto* step = dynamic_cast<WorldTweenRunner*>(world.tweenStep());
    assert(step && "a world's tween step is set by engine::Tweens alone");
    return step->runner;
}

}  // namespace engine
