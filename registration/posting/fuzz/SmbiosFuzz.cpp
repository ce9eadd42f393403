// Walks the input as an SMBIOS structure table (and reads it as an entry point).
#include "registration/posting/Smbios.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SmbiosBytes table(data, size);
    SmbiosTableLength(table);
    for (int type : {0, 1, 127}) {
        if (auto at = FindStructure(type, table))
            for (int number = 0; number < 4; ++number)
                GetStructureString(number, table, *at);
    }
    return 0;
}
