// The Windows-named drawing calls of the Qt-based programs: device contexts,
// device-dependent bitmaps made from DIBs, copies between contexts and
// logical palettes. The display is true-colour, so a palette is data that
// contexts carry; it never changes how anything is drawn. Only the thread
// that runs the dialogs (the main thread) may use them.
#pragma once

#include "platform/dialog/WinUser.h"
#include "platform/kernel/WinBitmapTypes.h"

using HGDIOBJ = void*;
using HBITMAP = struct HBITMAP__*;
using HPALETTE = struct HPALETTE__*;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// The version and count followed by palNumEntries entries.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

constexpr DWORD CBM_INIT = 0x04;

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a bitmap into a memory context; the previous bitmap, or NULL when
// the object is not a bitmap or the context not a memory context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

// A device-dependent bitmap of the DIB's size; with CBM_INIT its pixels come
// from bits (uncompressed rows padded to four bytes, at a depth IsDibDepth
// names: 8 or fewer bits per pixel through the colour table). NULL for a
// format it does not read.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Copies a rectangle of the source context's bitmap (SRCCOPY only).
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation);

// Copies a rectangle of the source context's bitmap, leaving out its pixels
// of the key colour (0x00BBGGRR); the sizes must match.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT keyColour);

HPALETTE CreatePalette(const LOGPALETTE* palette);
// The context's previous palette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// The number of system palette entries that changed: always 0 on a
// true-colour display.
UINT RealizePalette(HDC dc);

// Ours: the window's icon (title bar, task bar) from a bitmap, its pixels of
// the key colour (0x00BBGGRR) left out.
BOOL SetWindowIconBitmap(HWND window, HBITMAP bitmap, UINT keyColour);
