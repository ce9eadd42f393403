// What each client address holds of a bounded stock (the board's places, the service's
// connections). An address may take one more while it holds fewer than are left free: alone it
// takes up to half, a crowd behind one address (a school, a district) is served while there
// is room, and however many addresses take all they can, some is always left for the next
// one. Not locked: its owner locks it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

class AddressShares {
  public:
    explicit AddressShares(size_t limit) : limit_(limit) {}

    // False, taking nothing, when the address holds its share or nothing is free.
    bool take(const std::string& address);
    // Gives back one that the address took.
    void give(const std::string& address);

    size_t held(const std::string& address) const;
    // Taken by every address together.
    size_t taken() const { return taken_; }
    size_t limit() const { return limit_; }
    // True when the counts add up to what is taken and keep the bounds (no address more than
    // half).
    bool consistent() const;

  private:
    const size_t limit_;
    size_t taken_ = 0;
    std::unordered_map<std::string, size_t> held_;
};
