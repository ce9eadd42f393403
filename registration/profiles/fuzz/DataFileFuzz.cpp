// Reads the input as a product-description file and asks every question of it.
#include "registration/profiles/CRegDataFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRegDataFile file(std::string(reinterpret_cast<const char*>(data), size));
    file.GetProductName();
    file.GetProductType();
    file.GetPartNumber();
    for (int language = -1; language <= 22; ++language) {
        int count = file.GetPartNumberCount(language);
        for (int n = -1; n <= count; ++n)
            file.GetPartNumber(language, n);
    }
    return 0;
}
