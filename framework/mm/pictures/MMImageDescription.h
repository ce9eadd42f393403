// The common record of the two image kinds: pixel format, transparency mode and bounds.
// A description only points at pixels that belong to someone else; it is a small value,
// copied freely. Any thread.
#pragma once

#include "framework/mm/resources/MMRect.h"

#include <cstdint>

class MMBlitRequest;
using MMRowFunction = void (*)(const uint8_t* source, uint8_t* destination,
                               const MMBlitRequest& request);

// Pixel format codes; surfaces report the same codes.
enum MMPixelFormat : int32_t {
    MM_FORMAT_8_BIT = 0,  // index into a 256-entry colour table {blue, green, red, t}
    MM_FORMAT_32_BIT = 1, // bytes blue, green, red, t
    MM_FORMAT_24_BIT = 2, // bytes blue, green, red
    MM_FORMAT_NONE = 3    // nothing blits into it (a window)
};

// Transparency modes; a transparency byte t of 0 is opaque, 255 fully transparent.
enum MMTransparencyMode : int32_t {
    MM_OPAQUE = 0,
    MM_COLOUR_KEY = 1,    // index 0 (8-bit) or t = 255 (32-bit) is transparent
    MM_PREMULTIPLIED = 2, // source + destination x t / 255
    MM_BLENDED = 3        // (destination x t + source x (255 - t)) / 255
};

class MMImageDescription {
  public:
    virtual ~MMImageDescription() = default;

    // Bounds not empty, format and mode known and consistent with the pixel sizes.
    virtual bool isValid() const;
    // Feeds the request row after row through the row function (the image's side of a
    // blit).
    virtual void drawRows(MMBlitRequest& request, MMRowFunction rowFunction) const = 0;

    int32_t width() const { return bounds.right - bounds.left; }
    int32_t height() const { return bounds.bottom - bounds.top; }

    int32_t bitsPerPixel = 0;
    int32_t bytesPerPixel = 0;
    int32_t format = 0;
    int32_t transparencyMode = 0;
    MMRect bounds;

  protected:
    MMImageDescription() = default;
    MMImageDescription(const MMImageDescription&) = default;
    MMImageDescription& operator=(const MMImageDescription&) = default;
};
