// Builds encoded-image blocks for tests: rows of run counts (skip, copy, skip, ...) with
// the copied pixels' bytes.
#pragma once

#include "framework/mm/pictures/MMEncodedImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct MMEncodedRow {
    std::vector<uint8_t> counts;
    std::vector<uint8_t> pixels;
};

// The block opens with 2 * height + 1 16-bit offsets: one per row for its counts, one per row for
// its pixels, then the end of the block. Two rows make a 10-byte header, so the first counts start
// at 10. Offsets are from the block's start, so the total must fit in 65535 bytes.
inline std::vector<uint8_t> MMBuildEncodedBlock(const std::vector<MMEncodedRow>& rows) {
    const size_t height = rows.size();
    std::vector<uint8_t> block(4 * height + 2);
    auto put16 = [&](size_t at, size_t value) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(block.data() + at, &v, 2);
    };
    for (size_t r = 0; r < height; ++r) {
        // Taken before the insert, while the size is still this row's start.
        put16(2 * r, block.size());
        block.insert(block.end(), rows[r].counts.begin(), rows[r].counts.end());
    }
    for (size_t r = 0; r < height; ++r) {
        put16(2 * (height + r), block.size());
        block.insert(block.end(), rows[r].pixels.begin(), rows[r].pixels.end());
    }
    put16(2 * (2 * height), block.size());
    return block;
}

// The image points into block without copying it, so block must outlive the image and not be
// resized.
inline MMEncodedImage MMDescribeEncoded(std::vector<uint8_t>& block, int32_t width, int32_t height,
                                        int32_t bytesPerPixel, int32_t mode) {
    MMEncodedImage image;
    image.bitsPerPixel = 8 * bytesPerPixel;
    image.bytesPerPixel = bytesPerPixel;
    image.format = bytesPerPixel == 1 ? 0 : bytesPerPixel == 4 ? 1 : 2;
    image.transparencyMode = mode;
    image.bounds = MMRect(0, 0, width, height);
    image.blockPointer = block.data();
    image.blockSize = static_cast<uint32_t>(block.size());
    return image;
}
