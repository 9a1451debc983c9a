// Lays out a level's mirror domino line ("DominoLine (1)") as the mirror image of its source line
// ("DominoLine") across the world plane x = 0.
#pragma once

class Detector;

// Pairs the children of the two lines by sibling order; the mirror's children take the mirrored places
// and are switched on. Does nothing when either line is missing (or inactive). Dominoes it switches on join
// the level: they are added to the detector's count (by default the scene's detector), so the level is won
// only once both lines have fallen, whether the level was counted before or after. Returns how many.
int MirrorDominoLine();
int MirrorDominoLine(Detector* detector);
