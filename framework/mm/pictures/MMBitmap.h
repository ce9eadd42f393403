// A plain bitmap: rows of pixels in memory with a signed row stride (negative for rows
// stored bottom-up, 0 for one row repeated). Describes pixels it does not own; a small
// value, copied freely. Any thread.
#pragma once

#include "framework/mm/pictures/MMImageDescription.h"

#include <cstddef>

class MMBitmap : public MMImageDescription {
  public:
    MMBitmap() = default;

    // The description is valid, the stride (when not 0) covers a row, and there are pixels.
    bool isValid() const override;
    void drawRows(MMBlitRequest& request, MMRowFunction rowFunction) const override;

    // The same pixels restricted to rectangle (which the caller keeps inside the bounds).
    MMBitmap& getSubBitmap(const MMRect& rectangle, MMBitmap& out) const;

    // Address of the pixel at (x, y) in the bitmap's coordinates.
    uint8_t* pixelAddress(int32_t x, int32_t y) const {
        return pixelPointer + static_cast<ptrdiff_t>(x - bounds.left) * bytesPerPixel +
               static_cast<ptrdiff_t>(y - bounds.top) * rowStride;
    }

    uint8_t* pixelPointer = nullptr; // the pixel at (bounds.left, bounds.top)
    int32_t rowStride = 0;           // bytes from one row to the next
};
