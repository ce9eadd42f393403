/*
 * Moves typed arrays and the byte-order mark through the abstract readers and writers. The 16-bit
 * and 32-bit functions transfer a whole array in one call, and on reading swap it in place if the
 * reader says so. Points are packed into 32-bit words and go through those functions, while
 * booleans are read as plain bytes; both work in chunks on the stack. Success is judged mostly by
 * the stream's error value, so an error left from before also makes a call return false.
 */
#include "framework/uu/UUStream.h"

#include "framework/al/ALBytes.h"

#include <algorithm>

namespace {

// Boolean and point arrays go through a local buffer of this many elements.
constexpr int32_t kChunk = 100;

// Only the low 16 bits of each half survive: (3, -2) packs to 0xFFFE0003, but an x of 40000 comes
// back as -25536.
uint32_t packPoint(const UUPoint& p) {
    return (static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFFu);
}

// The casts to int16_t restore the sign, so a high half of 0xFFFE becomes -2.
UUPoint unpackPoint(uint32_t v) {
    return {static_cast<int16_t>(v & 0xFFFFu), static_cast<int16_t>(v >> 16)};
}

} // namespace

void UUSwap16Array(uint16_t* values, int32_t count) {
    ALSwap16(values, count);
}

void UUSwap32Array(uint32_t* values, int32_t count) {
    ALSwap32(values, count);
}

bool UUReadByteOrder(UUReader& reader) {
    uint16_t mark = 0;
    if (!UUReadU16Array(reader, &mark, 1))
        return false;
    // Both marks consist of two equal bytes, so the comparison holds whatever swap setting was in
    // force during the read.
    if (mark == 0x4949)
        reader.setSwapBytes(false);
    else if (mark == 0x4D4D)
        reader.setSwapBytes(true);
    else
        reader.setError(UU_ERROR_BAD_BYTE_ORDER);
    return reader.getError() == 0;
}

bool UUWriteByteOrder(UUWriter& writer) {
    return writer.write("II", 2);
}

bool UUReadU16Array(UUReader& reader, uint16_t* values, int32_t count) {
    if (count <= 0)
        return reader.getError() == 0;
    // The swap runs only after a successful read; on failure the array's contents are not to be
    // used.
    if (reader.read(values, static_cast<uint32_t>(count) * 2) && reader.getSwapBytes())
        UUSwap16Array(values, count);
    return reader.getError() == 0;
}

bool UUReadU32Array(UUReader& reader, uint32_t* values, int32_t count) {
    if (count <= 0)
        return reader.getError() == 0;
    if (reader.read(values, static_cast<uint32_t>(count) * 4) && reader.getSwapBytes())
        UUSwap32Array(values, count);
    return reader.getError() == 0;
}

bool UUWriteU16Array(UUWriter& writer, const uint16_t* values, int32_t count) {
    // A negative count cast to unsigned would ask for a huge length.
    if (count <= 0)
        return writer.getError() == 0;
    return writer.write(values, static_cast<uint32_t>(count) * 2);
}

bool UUWriteU32Array(UUWriter& writer, const uint32_t* values, int32_t count) {
    if (count <= 0)
        return writer.getError() == 0;
    return writer.write(values, static_cast<uint32_t>(count) * 4);
}

bool UUReadBoolArray(UUReader& reader, bool* flags, int32_t count) {
    unsigned char bytes[kChunk];
    for (int32_t done = 0; done < count;) {
        int32_t n = std::min(kChunk, count - done);
        // Flags from earlier chunks stay stored when a later chunk fails.
        if (!reader.read(bytes, static_cast<uint32_t>(n)))
            break;
        for (int32_t i = 0; i < n; ++i)
            flags[done + i] = bytes[i] != 0;
        done += n;
    }
    return reader.getError() == 0;
}

bool UUReadPointArray(UUReader& reader, UUPoint* points, int32_t count) {
    uint32_t packed[kChunk];
    for (int32_t done = 0; done < count;) {
        int32_t n = std::min(kChunk, count - done);
        if (!UUReadU32Array(reader, packed, n))
            break;
        for (int32_t i = 0; i < n; ++i)
            points[done + i] = unpackPoint(packed[i]);
        done += n;
    }
    return reader.getError() == 0;
}

bool UUWritePointArray(UUWriter& writer, const UUPoint* points, int32_t count) {
    uint32_t packed[kChunk];
    for (int32_t done = 0; done < count;) {
        // 250 points go out as chunks of 100, 100 and 50.
        int32_t n = std::min(kChunk, count - done);
        for (int32_t i = 0; i < n; ++i)
            packed[i] = packPoint(points[done + i]);
        if (!UUWriteU32Array(writer, packed, n))
            break;
        done += n;
    }
    return writer.getError() == 0;
}

int32_t UUTell(UUSeeker& seeker) {
    // Starting at -1 keeps the failure value even if a seek fails without storing one.
    int32_t position = -1;
    seeker.seek(0, UU_SEEK_CURRENT, &position);
    return position;
}
