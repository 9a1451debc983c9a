// The engine's component types: one call makes each known to scene files, copies and event lists.
#pragma once

namespace engine {

// Registers every component type of the engine (Transform, cameras, colliders, the interface, ...). The
// launcher and the tests' main call it before any scene is read; a second call does nothing. Each layer
// registers its own types: the kit's RegisterKitTypes() and the game's RegisterGameTypes() come after.
void RegisterEngineTypes();

}  // namespace engine
