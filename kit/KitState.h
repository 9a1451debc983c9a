// The kit's process-wide state as a new process has it, for a fresh start (before every test).
#pragma once

namespace Tamber {

// Empties the kit's static events (GameEvent's and the promotion manager's), so no handler of an earlier
// run is called.
void ResetKitState();

}  // namespace Tamber
