#include "framework/uu/UURandom.h"

namespace {

constexpr int32_t kMultiplier = 16807;
// Schrage's decomposition of the modulus: MODULUS = kMultiplier x kQuotient + kRemainder.
constexpr int32_t kQuotient = UURandom::MODULUS / kMultiplier;
constexpr int32_t kRemainder = UURandom::MODULUS % kMultiplier;
// Outputs below 2^31 pick one of 32 entries by their top five bits.
constexpr int32_t kEntryDivisor = 67108864; // 2^26

} // namespace

int32_t UURandom::step(int32_t state) {
    int32_t high = state / kQuotient;
    int32_t next = kMultiplier * (state - high * kQuotient) - kRemainder * high;
    if (next < 0)
        next += MODULUS;
    return next;
}

void UURandom::seed(int32_t value) {
    // Reducing first keeps every state in 1 to 2^31 - 2: a state of 0 (from 2^31 - 1) would
    // stick, and a negative one (from -2^31) would leave the range.
    int32_t s = static_cast<int32_t>(((static_cast<int64_t>(value) % MODULUS) + MODULUS) % MODULUS);
    if (s == 0)
        s = 1;
    seed_ = s;
    state_ = s;
    for (int i = 0; i < 8; ++i)
        state_ = step(state_);
    state_ = step(state_);
    last_ = state_;
    for (int i = TABLE_SIZE - 1; i >= 0; --i) {
        state_ = step(state_);
        table_[i] = state_;
    }
    last_ = table_[0];
}

int32_t UURandom::draw() {
    int32_t j = last_ / kEntryDivisor;
    int32_t result = table_[j];
    state_ = step(state_);
    table_[j] = state_;
    last_ = result;
    return result;
}

int32_t UURandom::range(int32_t low, int32_t high) {
    int64_t span = static_cast<int64_t>(high) - low;
    if (span < 0)
        return low;
    if (span == 0x7FFFFFFF)
        return static_cast<int32_t>(low + static_cast<int64_t>(draw()));
    return static_cast<int32_t>(low + draw() % (span + 1));
}
