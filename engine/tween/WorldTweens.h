// The tween runner of a world: the one game code uses for its tweens, advanced by the world's frame after
// delayed calls and before physics, and ended (without callbacks) when the world goes.
#pragma once

#include "engine/tween/TweenRunner.h"

namespace engine {

class World;

// Made on the first call for a world.
TweenRunner& Tweens(World& world);

}  // namespace engine
