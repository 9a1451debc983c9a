// The kit's component types: one call makes each known to scene files, copies and event lists.
#pragma once

namespace Tamber {

// Registers every component type of the kit (managers, canvases, audio, localization, ads, promotion).
// Called after engine::RegisterEngineTypes() by the launcher and the tests' main; a second call does
// nothing.
void RegisterKitTypes();

}  // namespace Tamber
