#include "matchmaker/MatchBoard.h"

#include <random>

namespace {

constexpr char COOKIE_CHARACTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

MatchBoard::MatchBoard(Clock clock) : clock_(std::move(clock)) {}

void MatchBoard::expire() {
    const auto now = clock_();
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (now - entry->second.seen <= IDLE_LIMIT) {
            ++entry;
            continue;
        }
        // A partner left waiting for a match it will never hear of waits again.
        if (auto partner = entries_.find(entry->second.partner); partner != entries_.end())
            partner->second.partner.clear(), partner->second.told = false;
        entry = entries_.erase(entry);
    }
}

std::string MatchBoard::newCookie() {
    std::lock_guard guard(lock_);
    expire();
    if (entries_.size() >= COOKIE_LIMIT)
        return {};
    // Straight from the system's random source: a cookie must not be guessable from others.
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof COOKIE_CHARACTERS - 2);
    std::string cookie;
    do {
        cookie.clear();
        for (size_t i = 0; i < COOKIE_LENGTH; ++i)
            cookie += COOKIE_CHARACTERS[pick(random)];
    } while (entries_.count(cookie));
    entries_[cookie].seen = clock_();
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
    entry.seen = entry.waitingSince = clock_();
    entry.mode = mode;
    entry.grade = grade;
    entry.address = address;
    entry.posted = true;
    entry.partner.clear();
    entry.told = false;
    pair(cookie, entry);
    return true;
}

void MatchBoard::pair(const std::string& cookie, Entry& entry) {
    const Entry* longest = nullptr;
    std::string longestCookie;
    for (auto& [other, waiting] : entries_) {
        if (other == cookie || !waiting.posted || !waiting.partner.empty() ||
            waiting.mode != entry.mode || waiting.grade != entry.grade)
            continue;
        if (longest == nullptr || waiting.waitingSince < longest->waitingSince)
            longest = &waiting, longestCookie = other;
    }
    if (longest == nullptr)
        return;
    Entry& host = entries_[longestCookie];
    host.partner = cookie;
    host.host = true;
    entry.partner = longestCookie;
    entry.host = false;
}

std::optional<MatchBoard::Match> MatchBoard::poll(const std::string& cookie) {
    std::lock_guard guard(lock_);
    expire();
    auto found = entries_.find(cookie);
    if (found == entries_.end() || !found->second.posted)
        return std::nullopt;
    Entry& entry = found->second;
    entry.seen = clock_();
    Match match;
    auto partner = entries_.find(entry.partner);
    if (partner == entries_.end())
        return match;
    Entry& other = partner->second;
    const Entry& host = entry.host ? entry : other;
    if (!entry.host && !other.told)
        return match; // the host hears first
    match.matched = true;
    match.host = entry.host;
    match.grade = other.grade;
    match.server = host.address;
    entry.told = true;
    if (other.told) { // both know: the entries are done
        entries_.erase(partner);
        entries_.erase(cookie);
    }
    return match;
}
