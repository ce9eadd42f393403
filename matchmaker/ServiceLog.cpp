/*
 * Counts what was refused or cut, by reason and by address, and turns the counts into one line an
 * interval. note only counts, under the lock; summarize takes the counts out and writes the line.
 * started runs a thread that calls summarize until stopped or the destructor cancels and joins it.
 */
#include "matchmaker/ServiceLog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Of each reason: what is counted, one and more, and what befell it.
struct What {
    const char* one;
    const char* more;
    const char* befell;
};
// Indexed by Reason, so the entries must keep the order of the enum. The times are plain text and
// do not follow the bounds they tell of.
constexpr What WHAT[ServiceLog::REASONS] = {
    {"connection", "connections", "refused (their address past its share)"},
    {"cookie", "cookies", "refused (their address past its share of the board)"},
    {"request", "requests", "refused as malformed"},
    {"connection", "connections", "cut (nothing sent within 1 s)"},
    {"connection", "connections", "cut (the request not whole within 5 s)"},
};

// "3 h 12 min", "12 min", "40 s".
std::string span(std::chrono::steady_clock::duration time) {
    // Rounds down at each step: 119 s is "1 min", and 11559 s is 192 min, so "3 h 12 min".
    const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(time).count());
    if (seconds < 60)
        return std::to_string(seconds) + " s";
    if (seconds < 3600)
        return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

// "1 request", "2 requests".
std::string counted(uint64_t count, const char* one, const char* more) {
    return std::to_string(count) + ' ' + (count == 1 ? one : more);
}

} // namespace

ServiceLog::ServiceLog(Write write, std::chrono::milliseconds interval)
    : write_(std::move(write)), interval_(interval), start_(Clock::now()), since_(start_) {}

ServiceLog::~ServiceLog() {
    // The thread uses the members, and destroying a std::thread still joinable would end the
    // process. After stopped there is nothing left to join.
    stopping_.cancel();
    if (summaries_.joinable())
        summaries_.join();
}

void ServiceLog::started(const std::string& address, int port, unsigned threads,
                         unsigned connections) {
    // Taken anew, so that the time told at the stop counts from the start of serving, not from
    // construction.
    start_ = Clock::now();
    write_("matchmaker: serving " + address + ":" + std::to_string(port) + " on " +
           std::to_string(threads) + " threads (" +
           std::to_string(std::max(1u, std::thread::hardware_concurrency())) +
           " processors), up to " + std::to_string(connections) + " connections");
    // Call started once: assigning over a thread still joinable would end the process.
    summaries_ = std::thread([this] {
        while (!stopping_.waitFor(interval_))
            summarize();
    });
}

void ServiceLog::stopped(uint64_t answered, size_t cutAtStop) {
    stopping_.cancel();
    if (summaries_.joinable())
        summaries_.join();
    // With the thread joined, what is left since its last summary is written here, before the line
    // of the stop.
    summarize();
    std::string line = "matchmaker: stopped after " + span(Clock::now() - start_) + ": " +
                       counted(answered, "request", "requests") + " answered";
    if (cutAtStop > 0)
        line += ", " + counted(cutAtStop, "connection", "connections") + " cut at the stop";
    write_(line);
}

void ServiceLog::note(Reason reason, const std::string& address) {
    std::lock_guard guard(lock_);
    ++counts_[size_t(reason)];
    // Once ADDRESSES are held, a new address counts only under its reason, which bounds the
    // memory; those already held go on counting.
    if (auto found = addresses_.find(address); found != addresses_.end())
        ++found->second;
    else if (addresses_.size() < ADDRESSES)
        addresses_.emplace(address, 1);
}

void ServiceLog::summarize() {
    std::array<uint64_t, REASONS> counts;
    std::vector<std::pair<std::string, uint64_t>> most;
    Clock::duration over;
    {
        std::lock_guard guard(lock_);
        // Taken and reset under one lock, so each note falls into exactly one summary. The lock is
        // released before the line is made and written, so note does not wait for write_.
        counts = std::exchange(counts_, {});
        most.assign(addresses_.begin(), addresses_.end());
        addresses_.clear();
        const Clock::time_point now = Clock::now();
        over = now - std::exchange(since_, now);
    }
    std::string line;
    for (size_t reason = 0; reason < REASONS; ++reason)
        if (counts[reason] > 0)
            line += (line.empty() ? "" : ", ") +
                    counted(counts[reason], WHAT[reason].one, WHAT[reason].more) + ' ' +
                    WHAT[reason].befell;
    // since_ has moved on even so: the next summary does not span the quiet interval.
    if (line.empty())
        return;
    // There is at least one address here, as the first note after a reset always enters its own.
    // Only the first TOP need be in order: of 5, 1, 9 and 2 it names 9, 5 and 2.
    const size_t named = std::min(most.size(), TOP);
    std::partial_sort(most.begin(), most.begin() + long(named), most.end(),
                      [](const auto& a, const auto& b) { return a.second > b.second; });
    line += "; most from ";
    for (size_t i = 0; i < named; ++i)
        line += (i > 0 ? ", " : "") + most[i].first + " (" + std::to_string(most[i].second) + ")";
    write_("matchmaker: in the last " + span(over) + ": " + line);
}
