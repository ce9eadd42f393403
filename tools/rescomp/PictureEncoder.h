// Chooses how a picture is stored, within what the picture file allows: the
// transparency mode from its alpha (opaque, colour key when every pixel is
// either opaque or clear, premultiplied otherwise), 8 bits with a palette
// when it has at most 256 colours and enough pixels to repay the palette,
// run-length encoding when it has clear pixels to skip, and LZO1X when the
// data are large. Same image, same bytes. Any thread.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include "framework/mm/writer/PictureFileWriter.h"

class PictureEncoder {
  public:
    // Pictures smaller than this stay 32-bit: the palette would cost more.
    static constexpr int32_t kPalettePixels = 512;
    static constexpr size_t kCompressFrom = 1024;

    static PictureSource encode(const RgbaImage& image, const std::string& name);
    // The 32-bit word of a pixel (blue, green, red, transparency) in the mode.
    static uint32_t pixelWord(const uint8_t* rgba, uint8_t mode);
    static uint8_t transparencyModeOf(const RgbaImage& image);
};
