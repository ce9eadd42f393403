// The scenes of the libraries above the program's own (sign-in, set-up and the three modes),
// installed as the stage's makers before the game runs; the others stay the program's.
#pragma once

// Installs the scene makers and lays the environments' views out by the program's screen
// layouts. Called once, on the main thread, before the stage exists.
void installGameScenes();
