// Device contexts of windows and of the screen. A window's device context
// draws into the frame of its top-level window; the main thread uploads what
// changed and presents it. Any thread may draw; the copy never waits for the
// main thread.
#pragma once

#include "platform/window/WinUser.h"

// GetDC(nullptr) is the screen's device context.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
int GetDeviceCaps(HDC dc, int index);
// Device contexts that another layer makes (printers) answer GetDeviceCaps
// through the function that layer installs, which returns false for others.
using DeviceCapsProvider = bool (*)(HDC dc, int index, int* value);
void InstallDeviceCapsProvider(DeviceCapsProvider provider);

// Copies width x height pixels of a 32-bit bitmap whose rows run from the top
// down (bytes blue, green, red, unused; rows `stride` bytes apart), starting
// at (sourceX, sourceY), to (x, y) of the device context's window, clipped to
// the window. FALSE for a bad device context or bitmap.
BOOL CopyBitmapToDC(HDC dc, int x, int y, int width, int height, const void* bits, int stride,
                    int sourceX, int sourceY);

constexpr int BLACK_BRUSH = 4;
HBRUSH GetStockObject(int object);
// Fills the rectangle of the device context's window with a stock brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
