// Checks the input as a bitmap resource; one that passes must hold its
// colour table and every pixel row, which are all read here.
#include "platform/dialog/ResourceFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const BYTE> bytes(data, size);
    if (!IsWholeDib(bytes))
        return 0;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    std::size_t end =
        DibPixelsOffset(header) + DibRowBytes(header) * static_cast<std::size_t>(header.biHeight);
    unsigned sum = 0;
    for (std::size_t at = sizeof(header); at < end; ++at)
        sum += bytes[at];
    return static_cast<int>(sum & 0);
}
