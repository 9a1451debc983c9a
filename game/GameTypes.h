// The game's component types: one call makes each known to scene files, copies and event lists.
#pragma once

// Registers every component type of the game (the ball, the level flow, the outcome, the props). Called
// after engine::RegisterEngineTypes() and Tamber::RegisterKitTypes() by the launcher and the tests'
// main; a second call does nothing.
void RegisterGameTypes();
