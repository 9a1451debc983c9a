// The one way back to a fresh engine: every process-wide setting of the engine as a new process has it.
#pragma once

namespace engine {

// Puts back the clock and time scale, input, the random generator's seed, the asset folders and cache, the
// log's sinks, the trace's recorder, the application's overrides and quit request, the screen, the current
// stored settings, the Android stand-in and its queued messages, the web limits, the physics query setting,
// the screen capturer and the skybox. The tests' main calls it before every test; whoever adds an engine
// global adds its reset here. Component types stay registered, and whether the log echoes to stderr stays as
// set.
void ResetEngineState();

}  // namespace engine
