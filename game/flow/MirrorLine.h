// Lays out a level's mirror domino line ("DominoLine (1)") as the mirror image of its source line
// ("DominoLine") across the world plane x = 0.
#pragma once

// Pairs the children of the two lines by sibling order; the mirror's children take the mirrored places
// and are switched on. Does nothing when either line is missing (or inactive).
void MirrorDominoLine();
