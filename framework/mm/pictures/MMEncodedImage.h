// A run-length coded image in one block of at most 64 KB, as the picture resource file
// stores pictures. The block starts with H u16 row-control offsets and H + 1 u16
// row-pixel offsets; each row's run counts alternate skip, copy, skip, ... and add up to
// the width; each row's pixel bytes hold its copied pixels. Skipped pixels are
// transparent. Bounds always start at (0, 0). Describes a block it does not own; a small
// value, copied freely. Any thread.
#pragma once

#include "framework/mm/pictures/MMImageDescription.h"
#include "framework/uu/UUPoint.h"

class MMEncodedImage : public MMImageDescription {
  public:
    MMEncodedImage() = default;

    // The description is valid and the block is well formed: its offset table, every run
    // count and every pixel byte lie within blockSize bytes, the offsets are ordered, every
    // row's counts add up to exactly the width and its pixel bytes match its copy runs.
    // Whoever describes a block sets blockSize; a block of unknown size never validates.
    // The block is not walked again when blockValidated is set.
    bool isValid() const override;
    void drawRows(MMBlitRequest& request, MMRowFunction rowFunction) const override;

    // The bytes of the pixel at point (from the top-left corner), or null when the pixel
    // lies in a skip run. The image is valid and the point inside it.
    const uint8_t* pixelAddress(UUPoint point) const;

    // Converts a block read in the other byte order: the 2 x height + 1 offsets and, for
    // 4 bytes per pixel only, every 32-bit pixel word between the first and the last
    // row-pixel offset. Nothing outside blockSize bytes is touched.
    static void swapByteOrder(uint8_t* block, int32_t height, int32_t bytesPerPixel,
                              uint32_t blockSize);

    uint8_t* blockPointer = nullptr;
    uint32_t blockSize = 0; // bytes of the block that may be read
    // Set by whoever walked the whole block for this description and found it well formed
    // (the loader, once when it reads the block), so that blits do not walk it again.
    bool blockValidated = false;

  private:
    uint16_t controlOffset(int32_t row) const;
    uint16_t pixelOffset(int32_t row) const;
    bool isRowValid(int32_t row) const;
    void drawRow(MMBlitRequest& request, MMRowFunction rowFunction, int32_t row,
                 uint8_t* destinationRow, int32_t count, int32_t xStart) const;
};
