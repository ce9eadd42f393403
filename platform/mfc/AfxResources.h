// The module whose resources (strings, dialogs, bitmaps) the program loads:
// the program's own until a language resource module replaces it. Set on the
// user-interface thread at start-up; read from any thread afterwards.
#pragma once

#include "platform/kernel/WinTypes.h"

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
