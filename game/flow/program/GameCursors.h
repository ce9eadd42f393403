// The game's four cursors, drawn by the program and registered under their resource
// names before the stage loads them. Main thread, at start-up.
#pragma once

void registerGameCursors();
