#include "platform/kernel/Clock.h"

#include <time.h>

namespace {
std::uint64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}
} // namespace

DWORD timeGetTime() {
    // A function-local static is set exactly once even when the first
    // readings come from several threads.
    static const std::uint64_t base = monotonicMilliseconds();
    return static_cast<DWORD>(monotonicMilliseconds() - base + 1000);
}
