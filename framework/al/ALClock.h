// The framework's millisecond clock. Its first reading is 1000 (never 0), so 0x7FFFFFFF
// can stand for "never". Any thread; the base is taken once, by the first reading.
#pragma once

#include <cstdint>

constexpr uint32_t AL_NEVER = 0x7FFFFFFF;

// Milliseconds of the application clock.
uint32_t ALGetMilliseconds();

// Converts a reading of the system millisecond clock (the time base of window-message
// times too) to the application clock: t - base + 1000, modulo 2^32.
uint32_t ALConvertSystemTime(uint32_t systemTime);
