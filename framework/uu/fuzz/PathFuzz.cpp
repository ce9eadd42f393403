// Resolves texts from script data against a base folder: every text must either fail or
// give a set folder, and never overrun a buffer.
#include "framework/uu/UUFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // up to the first 0
    UUPath base("/tmp/");
    UUPath folder;
    char name[UU_PATH_SIZE];
    if (UUResolvePath(text.c_str(), base, folder, name) && !folder.isSet())
        std::abort();
    char copy[UU_PATH_SIZE];
    std::string joined = text;
    if (UUSplitLastComponent(joined.data(), copy) && joined.find('/') != 0)
        std::abort();
    return 0;
}
