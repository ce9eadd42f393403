#include "matchmaker/AddressShares.h"

bool AddressShares::take(const std::string& address) {
    if (taken_ >= limit_ || held(address) >= limit_ - taken_)
        return false;
    add(address);
    return true;
}

const std::string* AddressShares::richerThan(const std::string& address) const {
    if (ranking_.empty())
        return nullptr;
    const auto& [most, richest] = *ranking_.rbegin();
    return most >= held(address) + 2 ? richest : nullptr;
}

bool AddressShares::takePastShare(const std::string& address) {
    if (taken_ >= limit_)
        return false;
    add(address);
    return true;
}

// The address's place in the ranking is moved, not made anew.
void AddressShares::add(const std::string& address) {
    auto [found, added] = held_.try_emplace(address);
    if (added) {
        found->second = ranking_.emplace(1, &found->first).first;
    } else {
        auto place = ranking_.extract(found->second);
        ++place.value().first;
        found->second = ranking_.insert(std::move(place)).position;
    }
    ++taken_;
}

void AddressShares::give(const std::string& address) {
    auto found = held_.find(address);
    if (found == held_.end())
        return;
    --taken_;
    auto place = ranking_.extract(found->second);
    if (--place.value().first == 0)
        held_.erase(found);
    else
        found->second = ranking_.insert(std::move(place)).position;
}

size_t AddressShares::held(const std::string& address) const {
    auto found = held_.find(address);
    return found == held_.end() ? 0 : found->second->first;
}

bool AddressShares::consistent() const {
    size_t sum = 0;
    for (const auto& [address, place] : held_) {
        const size_t held = place->first;
        if (held == 0 || 2 * held > limit_ + 1 || place->second != &address)
            return false;
        sum += held;
    }
    return ranking_.size() == held_.size() && sum == taken_ && taken_ <= limit_;
}
