// The installer's window: the progress of the copying, then where the game
// now is or why it could not be installed, with OK to close it. It cannot be
// closed while the files are being copied. Main thread only.
#pragma once

class Installation;

// Installs on a thread of its own while the window shows how it goes, and
// returns once the window is closed: whether the game was installed.
bool InstallShowingWindow(Installation& installation);
