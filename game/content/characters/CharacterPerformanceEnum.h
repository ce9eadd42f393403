// Performance numbers: every character has one slot per number, 0 to 311.
#pragma once

#include <cstdint>

using CharacterPerformanceEnum = int32_t;

constexpr int32_t CHARACTER_PERFORMANCE_COUNT = 312;

inline bool isPerformanceNumber(int32_t number) {
    return number >= 0 && number < CHARACTER_PERFORMANCE_COUNT;
}
