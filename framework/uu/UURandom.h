// A seedable pseudo-random generator: the Park-Miller minimal standard generator behind
// a 32-entry Bays-Durham shuffle. The same seed always gives the same sequence; outputs
// lie in 1 to 2^31 - 2. One thread at a time; owns nothing.
#pragma once

#include <cstdint>

class UURandom {
  public:
    static constexpr int32_t MODULUS = 0x7FFFFFFF; // 2^31 - 1
    static constexpr int32_t TABLE_SIZE = 32;

    explicit UURandom(int32_t seedValue) { seed(seedValue); }

    // Restarts the sequence; any value is taken modulo 2^31 - 1, and 0 stands for 1.
    void seed(int32_t value);
    int32_t draw();
    // A value from low to high, both included; low <= high.
    int32_t range(int32_t low, int32_t high);

    // One step of the underlying generator: state x 16807 mod (2^31 - 1).
    static int32_t step(int32_t state);

    int32_t seedValue() const { return seed_; }

  private:
    int32_t seed_ = 1;
    int32_t table_[TABLE_SIZE] = {};
    int32_t last_ = 0;
    int32_t state_ = 1;
};
