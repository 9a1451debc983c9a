// Plays the game: the frame loop on the real clock in a window until the player quits, the old timed loop
// headless, or a fixed-step run offscreen up to a screenshot.
#pragma once

#include "app/GameSession.h"

namespace app {

// The exit code. Without a display (and not headless) it explains how to run under a virtual display.
int Play(const SessionOptions& options, bool headless);

// True when there is a display to open a window (or an offscreen GL context) on; otherwise explains on
// stderr how to get one, naming what needed it.
bool DisplayAvailable(const char* what);

}  // namespace app
