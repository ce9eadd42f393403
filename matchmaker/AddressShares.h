// What each client address holds of a bounded stock (the board's places, the service's
// connections). An address may take one more while it holds fewer than are left free: alone it
// takes up to half, a crowd behind one address (a school, a district) is served while there
// is room, and however many addresses take all they can, some is left for the next one. Where
// the owner can take one back (the board can drop an entry), an address past that share may
// still have one while it holds two or more fewer than the address holding the most: a free
// one, or else one that address gives up. So addresses that take all they can, one after
// another, end holding alike, and a newcomer always finds room. Not locked: its owner locks
// it.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

class AddressShares {
  public:
    // ranked: whether it keeps the addresses in the order of what they hold, for richerThan.
    AddressShares(size_t limit, bool ranked) : limit_(limit), ranked_(ranked) {}

    // False, taking nothing, when the address holds its share or nothing is free.
    bool take(const std::string& address);
    // When take refused the address: the address holding the most, if that holds two or more
    // beyond this one (so that one of its may go to this one); else null. Null when not
    // ranked.
    const std::string* richerThan(const std::string& address) const;
    // Takes one for the address past its share; false when nothing is free.
    bool takePastShare(const std::string& address);
    // Gives back one that the address took.
    void give(const std::string& address);

    size_t held(const std::string& address) const;
    // Taken by every address together.
    size_t taken() const { return taken_; }
    size_t limit() const { return limit_; }
    // True when the counts add up to what is taken, the ranking (when ranked) holds every
    // address at its count, and the bounds are kept (no address more than half).
    bool consistent() const;

  private:
    // The addresses by what they hold, the least first.
    using Ranking = std::set<std::pair<size_t, const std::string*>>;

    struct Holding {
        size_t held = 0;
        Ranking::iterator place; // when ranked
    };

    void add(const std::string& address);

    const size_t limit_;
    const bool ranked_;
    size_t taken_ = 0;
    std::unordered_map<std::string, Holding> held_; // of the addresses holding any
    Ranking ranking_;
};
