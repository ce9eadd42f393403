// Reads the input as a resource file: a file that passes the checks must be
// whole, so writing it again gives the same contents back.
#include "platform/dialog/ResourceFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<ResourceFileContents> contents = ResourceFile::read(std::span(data, size));
    if (!contents)
        return 0;
    std::optional<ResourceFileContents> again = ResourceFile::read(ResourceFile::write(*contents));
    if (!again || again->strings != contents->strings || again->bitmaps != contents->bitmaps)
        std::abort();
    return 0;
}
