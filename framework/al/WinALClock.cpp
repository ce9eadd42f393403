/*
 * Rebases timeGetTime to a base fixed at first use.
 */
#include "framework/al/ALClock.h"

#include "platform/kernel/Clock.h"

namespace {

uint32_t clockBase() {
    static const uint32_t base = timeGetTime();
    return base;
}

} // namespace

uint32_t ALGetMilliseconds() {
    // Without this, the first base could be taken after the reading, giving less than 1000.
    clockBase();
    return ALConvertSystemTime(timeGetTime());
}

uint32_t ALConvertSystemTime(uint32_t systemTime) {
    return systemTime - clockBase() + 1000u;
}
