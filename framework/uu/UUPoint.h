// A point or a size of two signed 32-bit values, as records and packed point arrays
// hold them. Plain value; any thread.
#pragma once

#include <cstdint>

struct UUPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const UUPoint&) const = default;
};
