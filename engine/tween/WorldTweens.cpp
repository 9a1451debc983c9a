#include "engine/tween/WorldTweens.h"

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
    // Only this function fills the world's tween step, so what is there is a WorldTweenRunner.
    if (!world.tweens_) world.tweens_ = std::make_unique<WorldTweenRunner>();
    return static_cast<WorldTweenRunner&>(*world.tweens_).runner;
}

}  // namespace engine
