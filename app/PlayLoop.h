// Plays the game: the frame loop on the real clock until the player quits.
#pragma once

#include "app/GameSession.h"

namespace app {

// The exit code. Without a display (and not headless) it explains how to run under a virtual display.
int Play(const SessionOptions& options, bool headless);

}  // namespace app
