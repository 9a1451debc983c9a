// How AddForce and AddTorque read their vector.
#pragma once

namespace engine {

enum class ForceMode {
    Force,           // newtons, applied over the next fixed step
    Acceleration,    // like Force, but regardless of mass
    Impulse,         // newton-seconds, applied at once
    VelocityChange,  // like Impulse, but regardless of mass
};

}  // namespace engine
