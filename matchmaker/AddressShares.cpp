#include "matchmaker/AddressShares.h"

bool AddressShares::take(const std::string& address) {
    size_t& held = held_[address];
    if (taken_ >= limit_ || held >= limit_ - taken_) {
        if (held == 0)
            held_.erase(address);
        return false;
    }
    ++held;
    ++taken_;
    return true;
}

void AddressShares::give(const std::string& address) {
    auto found = held_.find(address);
    if (found == held_.end())
        return;
    --taken_;
    if (--found->second == 0)
        held_.erase(found);
}

size_t AddressShares::held(const std::string& address) const {
    auto found = held_.find(address);
    return found == held_.end() ? 0 : found->second;
}

bool AddressShares::consistent() const {
    size_t sum = 0;
    for (const auto& [address, held] : held_) {
        if (held == 0 || 2 * held > limit_ + 1)
            return false;
        sum += held;
    }
    return sum == taken_ && taken_ <= limit_;
}
