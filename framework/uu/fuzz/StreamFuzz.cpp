// Reads a memory stream with the stream functions as the input directs: every access must
// stay inside the buffer, whatever the counts and seeks.
#include "framework/uu/UUMemory.h"
#include "framework/uu/UUStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first half steers, the second half is the stream's buffer.
    size_t steer = size / 2;
    std::vector<uint8_t> buffer(data + steer, data + size);
    UUMemory memory(buffer.data(), static_cast<uint32_t>(buffer.size()));
    UUReadByteOrder(memory);
    memory.setError(0);
    uint16_t shorts[8];
    uint32_t words[8];
    bool flags[300];
    UUPoint points[120];
    for (size_t i = 0; i + 1 < steer; i += 2) {
        int32_t count = data[i + 1];
        switch (data[i] % 7) {
        case 0:
            UUReadU16Array(memory, shorts, count % 9);
            break;
        case 1:
            UUReadU32Array(memory, words, count % 9);
            break;
        case 2:
            UUReadBoolArray(memory, flags, count);
            break;
        case 3:
            UUReadPointArray(memory, points, count % 121);
            break;
        case 4:
            memory.seek(static_cast<int8_t>(data[i + 1]), data[i] % 3, nullptr);
            break;
        case 5:
            UUWritePointArray(memory, points, count % 121);
            break;
        default:
            memory.setError(0);
            break;
        }
    }
    return 0;
}
