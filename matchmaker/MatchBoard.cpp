#include "matchmaker/MatchBoard.h"

#include <sodium.h>

#include <stdexcept>

namespace {

constexpr char COOKIE_CHARACTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned CHARACTER_COUNT = sizeof COOKIE_CHARACTERS - 1;

// Thirteen characters straight from the system's random source, a byte each: a cookie must
// not be guessable from others. Bytes from the last, partial run of the characters are passed
// over, so that every character is as likely.
std::string randomCookie() {
    std::string cookie;
    unsigned char bytes[32];
    while (cookie.size() < MatchBoard::COOKIE_LENGTH) {
        randombytes_buf(bytes, sizeof bytes);
        for (unsigned char byte : bytes)
            if (byte < 256 / CHARACTER_COUNT * CHARACTER_COUNT &&
                cookie.size() < MatchBoard::COOKIE_LENGTH)
                cookie += COOKIE_CHARACTERS[byte % CHARACTER_COUNT];
    }
    return cookie;
}

} // namespace

MatchBoard::MatchBoard(Clock clock, size_t limit) : clock_(std::move(clock)), shares_(limit, true) {
    if (sodium_init() < 0)
        throw std::runtime_error("no random source");
}

bool MatchBoard::live(const Entry& entry) const {
    return now_ - entry.seen <= LIVE_TIME;
}

void MatchBoard::expire() {
    now_ = clock_();
    while (!fresh_.empty() && now_ - entries_.at(fresh_.front()).seen > COOKIE_TIME)
        drop(entries_.find(fresh_.front()));
    while (!posted_.empty() && now_ - entries_.at(posted_.front()).seen > IDLE_LIMIT)
        drop(entries_.find(posted_.front()));
}

void MatchBoard::touch(Entry& entry) {
    entry.seen = now_;
    posted_.splice(posted_.end(), posted_, entry.place);
    entry.holding->splice(entry.holding->end(), *entry.holding, entry.held);
}

// A place for one more entry of the address: within its share, or else, while the address
// holding the most holds two or more beyond it, a free one or one of that address's.
bool MatchBoard::makeRoom(const std::string& address) {
    if (shares_.take(address))
        return true;
    const std::string* richest = shares_.richerThan(address);
    if (richest == nullptr)
        return false;
    if (shares_.taken() == shares_.limit())
        drop(entries_.find(holdings_.at(*richest).front()));
    return shares_.takePastShare(address);
}

// Off the board; its partner is free again and pairs anew on its next poll.
void MatchBoard::drop(Entries::iterator found) {
    if (auto partner = entries_.find(found->second.partner); partner != entries_.end())
        unpair(partner->second);
    remove(found);
}

void MatchBoard::remove(Entries::iterator found) {
    Entry& entry = found->second;
    if (auto slot = waiting_.find({entry.mode, entry.grade});
        slot != waiting_.end() && slot->second == found->first)
        waiting_.erase(slot);
    (entry.arrival != 0 ? posted_ : fresh_).erase(entry.place);
    entry.holding->erase(entry.held);
    if (entry.holding->empty())
        holdings_.erase(entry.holder);
    shares_.give(entry.holder);
    entries_.erase(found);
}

void MatchBoard::unpair(Entry& entry) {
    entry.partner.clear();
    entry.host = entry.polled = entry.told = false;
}

// A free live player is paired with the free live player of its mode and grade, or
// becomes that player.
void MatchBoard::arrive(const std::string& cookie, Entry& entry) {
    std::string& slot = waiting_[{entry.mode, entry.grade}];
    auto other = entries_.find(slot);
    if (other == entries_.end() || other->first == cookie || !other->second.partner.empty() ||
        !live(other->second)) {
        slot = cookie;
        return;
    }
    Entry& partner = other->second;
    entry.partner = other->first;
    partner.partner = cookie;
    entry.host = entry.arrival < partner.arrival;
    partner.host = !entry.host;
    waiting_.erase({entry.mode, entry.grade});
}

// A match the host has not heard of is undone when the partner has gone silent.
void MatchBoard::letGoOfSilentPartner(const std::string& cookie, Entry& entry) {
    Entry& partner = entries_.at(entry.partner);
    if (entry.told || partner.told || live(partner))
        return;
    unpair(partner);
    unpair(entry);
    arrive(cookie, entry);
}

// The host hears once the guest has polled since the match, the guest once the host has
// heard; then the pair is done.
MatchBoard::Match MatchBoard::hear(Entries::iterator found, Entries::iterator partner) {
    Entry& entry = found->second;
    const Entry& other = partner->second;
    if (entry.host) {
        if (!other.polled)
            return Match{};
        entry.told = true;
    } else {
        entry.polled = true;
        if (!other.told)
            return Match{};
    }
    const Match match{true, entry.host, other.grade, (entry.host ? entry : other).server};
    if (!entry.host) {
        remove(found);
        remove(partner);
    }
    return match;
}

std::string MatchBoard::newCookie(const std::string& address) {
    std::string cookie = randomCookie(); // a system call: before the lock
    std::lock_guard guard(lock_);
    expire();
    if (!makeRoom(address))
        return {};
    while (entries_.count(cookie))
        cookie = randomCookie();
    Entry& entry = entries_[cookie];
    entry.holder = address;
    entry.seen = now_;
    entry.place = fresh_.insert(fresh_.end(), cookie);
    entry.holding = &holdings_[address];
    entry.held = entry.holding->insert(entry.holding->end(), cookie);
    return cookie;
}

bool MatchBoard::postMode(const std::string& cookie, const std::string& mode, int32_t grade,
                          const std::string& address) {
    std::lock_guard guard(lock_);
    expire();
    auto found = entries_.find(cookie);
    if (found == entries_.end())
        return false;
    Entry& entry = found->second;
    if (entry.arrival != 0) {
        touch(entry);
        return true;
    }
    posted_.splice(posted_.end(), fresh_, entry.place);
    touch(entry);
    entry.arrival = ++arrivals_;
    entry.mode = mode;
    entry.grade = grade;
    entry.server = address;
    arrive(cookie, entry);
    return true;
}

std::optional<MatchBoard::Match> MatchBoard::poll(const std::string& cookie) {
    std::lock_guard guard(lock_);
    expire();
    auto found = entries_.find(cookie);
    if (found == entries_.end() || found->second.arrival == 0)
        return std::nullopt;
    Entry& entry = found->second;
    touch(entry);
    if (entry.partner.empty())
        arrive(cookie, entry);
    else
        letGoOfSilentPartner(cookie, entry);
    auto partner = entries_.find(entry.partner);
    if (partner == entries_.end())
        return Match{};
    return hear(found, partner);
}

// Each entry of the order is there at the place placed names, the longest silent first.
bool MatchBoard::ordered(const Order& order, const Placed& placed) const {
    const Entry* before = nullptr;
    for (auto place = order.begin(); place != order.end(); ++place) {
        auto found = entries_.find(*place);
        if (found == entries_.end() || !placed(found->second, place) ||
            (before && before->seen > found->second.seen))
            return false;
        before = &found->second;
    }
    return true;
}

// Free, or one of a pair of one mode and grade with one host.
bool MatchBoard::paired(const std::string& cookie, const Entry& entry) const {
    if (entry.partner.empty())
        return !entry.host && !entry.polled && !entry.told;
    auto partner = entries_.find(entry.partner);
    return partner != entries_.end() && partner->second.partner == cookie &&
           partner->second.host != entry.host && partner->second.mode == entry.mode &&
           partner->second.grade == entry.grade;
}

bool MatchBoard::consistent() {
    std::lock_guard guard(lock_);
    const auto inFresh = [](const Entry& entry, Order::const_iterator place) {
        return entry.arrival == 0 && entry.place == place;
    };
    const auto inPosted = [](const Entry& entry, Order::const_iterator place) {
        return entry.arrival != 0 && entry.place == place;
    };
    if (fresh_.size() + posted_.size() != entries_.size() || !ordered(fresh_, inFresh) ||
        !ordered(posted_, inPosted))
        return false;
    size_t held = 0;
    for (const auto& [address, order] : holdings_) {
        const auto ofHolder = [&address = address, &order = order](const Entry& entry,
                                                                   Order::const_iterator place) {
            return entry.holder == address && entry.holding == &order && entry.held == place;
        };
        if (order.empty() || !ordered(order, ofHolder) || shares_.held(address) != order.size())
            return false;
        held += order.size();
    }
    for (const auto& [cookie, entry] : entries_)
        if (!paired(cookie, entry))
            return false;
    for (const auto& [kind, cookie] : waiting_) {
        auto found = entries_.find(cookie);
        if (found == entries_.end() || found->second.arrival == 0 ||
            !found->second.partner.empty() ||
            kind != std::pair(found->second.mode, found->second.grade))
            return false;
    }
    return held == entries_.size() && shares_.consistent() && shares_.taken() == entries_.size();
}
