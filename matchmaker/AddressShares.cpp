/*
 * Keeps the total, a map by address and, when ranked, a set ordered by count in step with one
 * another. take and takePastShare differ in their test before add, and give undoes one add. The
 * set points at the map's keys, which stay in place when the map grows.
 */
#include "matchmaker/AddressShares.h"

bool AddressShares::take(const std::string& address) {
    // The first test keeps the subtraction from wrapping below zero. With a limit of 10, a lone
    // address gets its fifth (4 held, 6 free) but not a sixth (5 held, 5 free).
    if (taken_ >= limit_ || held(address) >= limit_ - taken_)
        return false;
    add(address);
    return true;
}

const std::string* AddressShares::richerThan(const std::string& address) const {
    if (!ranked_ || ranking_.empty())
        return nullptr;
    const auto& [most, richest] = *ranking_.rbegin();
    // A gap of two lets one move without reversing the order: 5 and 3 become 4 and 4, while 4 and
    // 3 would merely swap.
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
    Holding& holding = found->second;
    ++holding.held;
    ++taken_;
    if (!ranked_)
        return;
    if (added) {
        holding.place = ranking_.emplace(1, &found->first).first;
    } else {
        // Elements of a set cannot be changed in place, so the node is taken out, recounted and
        // put back without a new allocation.
        auto place = ranking_.extract(holding.place);
        place.value().first = holding.held;
        holding.place = ranking_.insert(std::move(place)).position;
    }
}

void AddressShares::give(const std::string& address) {
    auto found = held_.find(address);
    if (found == held_.end())
        return;
    --taken_;
    Holding& holding = found->second;
    --holding.held;
    if (ranked_) {
        // Taken out before the map entry is erased, since the node points at its key. At a count
        // of 0 it is not put back.
        auto place = ranking_.extract(holding.place);
        place.value().first = holding.held;
        if (holding.held > 0)
            holding.place = ranking_.insert(std::move(place)).position;
    }
    if (holding.held == 0)
        held_.erase(found);
}

size_t AddressShares::held(const std::string& address) const {
    auto found = held_.find(address);
    return found == held_.end() ? 0 : found->second.held;
}

bool AddressShares::consistent() const {
    size_t sum = 0;
    for (const auto& [address, holding] : held_) {
        // The + 1 rounds half of an odd limit up: 9 allows 5.
        if (holding.held == 0 || 2 * holding.held > limit_ + 1 ||
            (ranked_ &&
             (holding.place->first != holding.held || holding.place->second != &address)))
            return false;
        sum += holding.held;
    }
    return ranking_.size() == (ranked_ ? held_.size() : 0) && sum == taken_ && taken_ <= limit_;
}
