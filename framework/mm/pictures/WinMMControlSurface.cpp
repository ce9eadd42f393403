/*
 * Copies 32-bit frames into a window through a device context that is fetched in the constructor
 * and kept until release; after that present refuses to draw.
 */
#include "framework/mm/pictures/WinMMControlSurface.h"

#include "platform/window/WinGdi.h"

WinMMControlSurface::WinMMControlSurface(HWND window) : window_(window), dc_(GetDC(window)) {}

WinMMControlSurface::~WinMMControlSurface() {
    release();
}

void WinMMControlSurface::release() {
    if (dc_ != nullptr)
        ReleaseDC(window_, dc_);
    dc_ = nullptr;
}

MMRect WinMMControlSurface::getBounds() const {
    RECT client{};
    GetClientRect(window_, &client);
    return MMRect(client.left, client.top, client.right, client.bottom);
}

bool WinMMControlSurface::present(MMSurface& source, const MMRect& rectangle) {
    MMBitmap frame;
    if (dc_ == nullptr || !source.getImageDescription(frame) || frame.bitsPerPixel != 32)
        return false;
    MMRect area = rectangle;
    area.intersect(frame.bounds);
    if (area.isEmpty())
        return true;
    // The window takes the area's own coordinates, while the pixels are counted from the frame's
    // corner: with bounds.left 100 and area.left 120, column 20 goes to x 120.
    return CopyBitmapToDC(dc_, area.left, area.top, area.width(), area.height(), frame.pixelPointer,
                          frame.rowStride, area.left - frame.bounds.left,
                          area.top - frame.bounds.top) != FALSE;
}
