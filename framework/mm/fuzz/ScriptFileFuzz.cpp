// Opens any bytes as a script file and reads every field of every script it
// lets through.
#include "framework/mm/fuzz/FuzzInput.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzInput::put("fuzz.mms", data, size))
        return 0;
    MMScriptLoader* loader = MMOpenScriptFile(FuzzInput::folder(), "fuzz.mms");
    if (!loader)
        return 0;
    // A script id carries the collection number in its upper 16 bits and the index in the lower
    // 16.
    uint32_t collection = uint32_t{loader->collectionNumber()} << 16;
    int16_t count = loader->file().subfileCount();
    // Volatile, so the compiler has to keep the reads whose results go nowhere else.
    volatile uint32_t sink = 0;
    // Runs from one before the first script to one past the last; the 16-bit cast turns -1 into
    // 0xFFFF and leaves the collection bits alone.
    for (int16_t i = -1; i <= count && i < 16; ++i) {
        MMScriptHandle handle(collection | static_cast<uint16_t>(i));
        int32_t rows = static_cast<int32_t>(handle.rowCount() < 8 ? handle.rowCount() : 8);
        int32_t width = static_cast<int32_t>(handle.rowWidth() < 32 ? handle.rowWidth() : 32);
        // Rows and offsets also overstep both ends: a script of 4 rows and 12 bytes is asked for
        // rows -1 to 4 and offsets -2 to 12, where a four-byte read at 10 crosses the row's end.
        for (int32_t row = -1; row <= rows; ++row)
            for (int16_t offset = -2; offset <= width; offset = static_cast<int16_t>(offset + 2)) {
                MMRect rect;
                UUPoint point;
                handle.getRect(rect, row, offset);
                handle.getPoint(point, row, offset);
                sink = sink + handle.getU16(row, offset) +
                       static_cast<uint32_t>(handle.getI32(row, offset)) +
                       static_cast<uint32_t>(std::strlen(handle.getText(row, offset))) +
                       static_cast<uint32_t>(handle.getScriptRef(row, offset)) +
                       static_cast<uint32_t>(rect.right) + static_cast<uint32_t>(point.y);
            }
        sink = sink +
               static_cast<uint32_t>(handle.findRow(0, 0, 1, 0) + handle.countRows(0, 2, 0)) +
               static_cast<uint32_t>(handle.getFieldInt(1, 0, 0));
    }
    delete loader;
    return 0;
}
