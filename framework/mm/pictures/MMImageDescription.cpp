/*
 * Checks bounds, mode, format and pixel sizes against one another, rejecting any unknown code.
 */
#include "framework/mm/pictures/MMImageDescription.h"

bool MMImageDescription::isValid() const {
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        return false;
    if (transparencyMode < MM_OPAQUE || transparencyMode > MM_BLENDED)
        return false;
    int32_t expectedBits = 0;
    switch (format) {
    case MM_FORMAT_8_BIT:
        expectedBits = 8;
        break;
    case MM_FORMAT_32_BIT:
        expectedBits = 32;
        break;
    case MM_FORMAT_24_BIT:
        // A 24-bit pixel has no transparency byte, so only the opaque mode fits it.
        if (transparencyMode != MM_OPAQUE)
            return false;
        expectedBits = 24;
        break;
    default:
        return false;
    }
    return bitsPerPixel == expectedBits && bytesPerPixel * 8 == bitsPerPixel;
}
