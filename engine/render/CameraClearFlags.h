// What a camera's view is cleared to before it draws: the sky, a solid colour, depth only, or nothing.
#pragma once

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

}  // namespace engine
