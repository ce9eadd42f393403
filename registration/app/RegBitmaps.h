// The wizard's pictures: bitmap resources of the current resource module (a
// language's, else the wizard's own) drawn with the palette made from their
// colour table; one of more than 8 bits per pixel usually has no table and is
// drawn without a palette. A resource whose counts or sizes do not fit its
// data counts as missing. Palettes and bitmaps made here live until the
// process ends. User-interface thread only.
#pragma once

#include "platform/dialog/WinGdi.h"

// A palette of the header's colour table, or NULL when it has no colours;
// count receives the number of colours.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER& header, int& count);
// The bitmap (NULL when the resource is missing) and its palette.
HBITMAP LoadResourceBitmap(HINSTANCE module, LPCSTR name, HPALETTE* palette);
// The palette of bitmap resource id; NULL when it is missing or has no colours.
HPALETTE LoadBitmapPalette(int id);
// Draws the bitmap at its own size with its top-left corner at (left + dx, top + dy).
void DrawBitmap(HDC dc, int left, int top, int right, int bottom, int id, int dx, int dy);
// Draws the bitmap at its own size at (x, y), leaving out its pixels of the
// key colour (0x00BBGGRR).
void DrawTransparentBitmap(HDC dc, int x, int y, int id, UINT keyColour);
// Makes the bitmap the window's icon, its key-colour pixels left out.
void SetWindowIconFromBitmap(HWND window, int id, UINT keyColour);
struct BitmapSize {
    int width = 0;
    int height = 0;
};
// Width and height; 0 x 0 when missing.
BitmapSize GetBitmapSize(int id);
// The module that supplies the wizard's resources.
HINSTANCE GetResourceModule();
