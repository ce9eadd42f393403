/*
 * Walks run-length coded blocks to validate them, look up one pixel, convert their byte order or
 * draw them. A row's walk starts at its control offset with a skip run, alternates from there, and
 * moves through the pixel bytes on copy runs alone. Drawing and pixel lookup take offsets and
 * counts as they stand, so validation has to come first, and conversion before that, because
 * validation already reads the offsets in native order.
 */
#include "framework/mm/pictures/MMEncodedImage.h"

#include "framework/mm/pictures/MMBlitRequest.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t readU16(const uint8_t* at) {
    // The bytes need not be aligned for a 16-bit read, hence the copy.
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Rounds towards minus infinity; divisor > 0.
int64_t floorDivide(int64_t numerator, int64_t divisor) {
    // Integer division truncates towards zero: -7 / 2 gives -3 with a remainder, so the quotient
    // is lowered to -4.
    const int64_t quotient = numerator / divisor;
    return (numerator % divisor != 0 && numerator < 0) ? quotient - 1 : quotient;
}

int64_t ceilDivide(int64_t numerator, int64_t divisor) {
    return -floorDivide(-numerator, divisor);
}

// Destination pixels [first, end) of a row whose source column (16.16, x + i x step) lies
// in the columns [begin, stop), clamped to [0, count).
void destinationSpan(int64_t x, int64_t step, int32_t begin, int32_t stop, int32_t count,
                     int64_t& first, int64_t& end) {
    const int64_t low = static_cast<int64_t>(begin) << 16;
    const int64_t high = static_cast<int64_t>(stop) << 16;
    const int64_t column = x >> 16;
    // At a step of exactly one column no division is needed. From column 10, the run [12, 15) is
    // met by destination pixels 2 to 4.
    if (step == 0x10000) {
        first = begin - column;
        end = stop - column;
    } else if (step == -0x10000) {
        // Mirrored, columns fall as pixels advance: from column 10, the run [3, 6) is met by
        // pixels 5 to 7, which gives first 5 and end 8.
        first = column - stop + 1;
        end = column - begin + 1;
    } else if (step > 0) {
        // Enlarging by two, step is 0x8000 and x starts at 0x4000. For column 1 the quotients 1.5
        // and 3.5 round up to 2 and 4, so pixels 2 and 3 read it.
        first = ceilDivide(low - x, step);
        end = ceilDivide(high - x, step);
    } else if (step < 0) {
        // Moving left, the exclusive upper edge is crossed first; a pixel exactly on it is still
        // outside, hence floor plus one rather than ceiling.
        first = floorDivide(x - high, -step) + 1;
        end = floorDivide(x - low, -step) + 1;
    } else {
        // With no step every pixel reads the same column, so the run gets the whole row or
        // nothing.
        const bool inside = low <= x && x < high;
        first = 0;
        end = inside ? count : 0;
    }
    first = std::max<int64_t>(first, 0);
    end = std::min<int64_t>(end, count);
}

} // namespace

uint16_t MMEncodedImage::controlOffset(int32_t row) const {
    return readU16(blockPointer + 2 * row);
}

uint16_t MMEncodedImage::pixelOffset(int32_t row) const {
    // The pixel offsets follow the H control offsets. For a height of 3 they occupy bytes 6 to 13,
    // and the table ends at 14, which is 4 x 3 + 2.
    return readU16(blockPointer + 2 * (height() + row));
}

bool MMEncodedImage::isValid() const {
    if (!MMImageDescription::isValid() || blockPointer == nullptr || bounds.left != 0 ||
        bounds.top != 0)
        return false;
    if (blockValidated)
        return true;
    const int32_t rows = height();
    if (static_cast<uint64_t>(rows) * 4 + 2 > blockSize)
        return false;
    // Control offsets must rise strictly, since each row has at least one count.
    for (int32_t row = 1; row < rows; ++row)
        if (controlOffset(row - 1) >= controlOffset(row))
            return false;
    if (controlOffset(rows - 1) >= pixelOffset(0))
        return false;
    // Equal neighbours are allowed here: a row that is skipped entirely has no pixel bytes. The
    // extra entry at index rows marks the end of the last row.
    for (int32_t row = 1; row <= rows; ++row)
        if (pixelOffset(row - 1) > pixelOffset(row))
            return false;
    if (pixelOffset(rows) > blockSize)
        return false;
    for (int32_t row = 0; row < rows; ++row)
        if (!isRowValid(row))
            return false;
    return true;
}

bool MMEncodedImage::isRowValid(int32_t row) const {
    const int64_t columns = width();
    int64_t sum = 0;
    int64_t copied = 0;
    bool isCopy = false;
    // A count is one byte, so longer runs are split by zero counts: 300 copied pixels are 0, 255,
    // 0, 45. Counts 3, 4, 3 fill a width of 10 with 4 pixels copied, which at 4 bytes each demands
    // offsets 16 apart. A sum that overshoots the width fails the final comparison.
    for (uint32_t at = controlOffset(row); sum < columns; ++at, isCopy = !isCopy) {
        if (at >= blockSize)
            return false;
        const uint8_t count = blockPointer[at];
        sum += count;
        if (isCopy)
            copied += count;
    }
    return sum == columns && copied * bytesPerPixel == pixelOffset(row + 1) - pixelOffset(row);
}

const uint8_t* MMEncodedImage::pixelAddress(UUPoint point) const {
    const uint8_t* counts = blockPointer + controlOffset(point.y);
    const uint8_t* pixels = blockPointer + pixelOffset(point.y);
    int32_t position = 0;
    // The loop has no end test of its own; it stops because the counts add up to the width and
    // point.x is below it.
    for (bool isCopy = false;; isCopy = !isCopy) {
        const int32_t count = *counts++;
        if (point.x < position + count)
            return isCopy ? pixels + (point.x - position) * bytesPerPixel : nullptr;
        if (isCopy)
            pixels += count * bytesPerPixel;
        position += count;
    }
}

void MMEncodedImage::swapByteOrder(uint8_t* block, int32_t height, int32_t bytesPerPixel,
                                   uint32_t blockSize) {
    if (height <= 0)
        return;
    const uint32_t offsetCount =
        std::min<uint64_t>(2 * static_cast<uint64_t>(height) + 1, blockSize / 2);
    for (uint32_t i = 0; i < offsetCount; ++i)
        std::swap(block[2 * i], block[2 * i + 1]);
    if (bytesPerPixel != 4 || offsetCount < 2 * static_cast<uint32_t>(height) + 1)
        return;
    // These reads rely on the offsets having been swapped above. Entry H is the first pixel byte
    // and entry 2H the end of the last row.
    const uint32_t start = readU16(block + 2 * height);
    const uint32_t end = std::min<uint32_t>(readU16(block + 4 * height), blockSize);
    for (uint32_t at = start; at + 4 <= end; at += 4) {
        std::swap(block[at], block[at + 3]);
        std::swap(block[at + 1], block[at + 2]);
    }
}

void MMEncodedImage::drawRows(MMBlitRequest& request, MMRowFunction rowFunction) const {
    const MMBitmap& destination = request.destination;
    const int32_t rows = destination.height();
    const int32_t count = static_cast<int16_t>(request.width);
    const int32_t xStart = request.xStart;
    uint8_t* destinationRow = destination.pixelPointer;
    int32_t y = request.yStart;
    for (int32_t row = 0; row < rows; ++row) {
        drawRow(request, rowFunction, y >> 16, destinationRow, count, xStart);
        y += request.yStep;
        destinationRow += destination.rowStride;
    }
    // drawRow overwrites width and xStart for every run it hands on, so the row's own values are
    // put back at the end.
    request.width = static_cast<uint16_t>(count);
    request.xStart = xStart;
}

// Every copy run of the row is handed to the row function with the destination pixels
// whose source columns fall inside it; skip runs are never read, so skipped pixels stay
// transparent at any scale and in either direction.
void MMEncodedImage::drawRow(MMBlitRequest& request, MMRowFunction rowFunction, int32_t row,
                             uint8_t* destinationRow, int32_t count, int32_t xStart) const {
    if (count <= 0)
        return;
    const int64_t step = request.xStep;
    const int64_t last = static_cast<int64_t>(xStart) + (count - 1) * step;
    // The rightmost source column the row reads, in either direction; runs beyond it need no
    // visit.
    const int64_t lastColumn = std::max<int64_t>(xStart, last) >> 16;
    const int32_t destinationBytes = request.destination.bytesPerPixel;
    const uint8_t* counts = blockPointer + controlOffset(row);
    const uint8_t* pixels = blockPointer + pixelOffset(row);
    const int32_t columns = width();
    int32_t position = 0;
    for (bool isCopy = false; position < columns && position <= lastColumn; isCopy = !isCopy) {
        const int32_t run = *counts++;
        if (isCopy && run > 0) {
            int64_t first, end;
            destinationSpan(xStart, step, position, position + run, count, first, end);
            if (first < end) {
                const int32_t x = static_cast<int32_t>(xStart + first * step);
                request.width = static_cast<uint16_t>(end - first);
                request.xStart = x;
                // pixels points at the run's first column, so the source column is taken relative
                // to position: column 7 in a run starting at 5 is two pixels in.
                rowFunction(pixels + ((x >> 16) - position) * bytesPerPixel,
                            destinationRow + first * destinationBytes, request);
            }
            pixels += run * bytesPerPixel;
        }
        position += run;
    }
}
