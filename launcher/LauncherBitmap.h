// The launcher's picture: the palette and device-dependent bitmap made once
// from bitmap resource 113 and kept until the process ends. Main thread only.
#pragma once

#include "platform/dialog/WinGdi.h"

// Makes the launcher palette and bitmap from the module's bitmap resource;
// nothing is made when the resource is missing or malformed.
void LoadLauncherBitmap(HDC dc, HINSTANCE instance, WORD id);
// Copies the whole bitmap to (x, y) of the context.
void DrawLauncherBitmap(HDC dc, int x, int y);

// The bitmap's size; 0 x 0 when there is none.
int LauncherBitmapWidth();
int LauncherBitmapHeight();
HPALETTE LauncherPalette();
