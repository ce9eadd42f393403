// Operations of ours timed against their anchors, each with its anchor alternately in one
// loop, by the thread's processor time: a round times a batch of about half a millisecond of
// each operation, then one of its anchor, for every pair in turn, each batch after an untimed
// call that brings its memory back into the caches. A pair's figure is the median ratio of
// its seven fastest rounds, a round being the faster the closer both its halves came to
// their fastest.
//
// On a busy machine the core itself changes speed for seconds at a time: a busy thread on
// the same physical core (a sibling hardware thread, which a virtual machine's processor
// may have without showing it) slows code that keeps the core's units busy by up to two
// thirds and a copy that waits on memory hardly at all. A pair of the two kinds then has one
// ratio while the core is shared and another while it is not, and the median of all the
// rounds says only which of the two the run met more. The fastest rounds are those on an
// unshared core with nothing else in the way, the state the figure is for; taking every
// pair's rounds in turn over the whole run, eight seconds at least, lets each pair meet
// the stretches where the core was not shared, and comparing the two halves within a round keeps a
// pair that waits on memory on both sides from meeting the memory's quiet moments in one half only.
// Where the two halves can work on the same memory they should, so that both find the same of it in
// the caches.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

struct Alternation {
    double ratio = 0;  // the median over the fastest rounds of our time a call / the anchor's
    double ours = 0;   // the fastest of our batches, seconds a call
    double anchor = 0; // the fastest of the anchor's batches, seconds a call
    int rounds = 0;    // at least fifteen
};

inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Seconds for count calls of the operation.
template <typename Operation> double timeBatch(Operation& operation, long count) {
    const double start = threadSeconds();
    for (long i = 0; i < count; ++i)
        operation();
    return threadSeconds() - start;
}

// Seconds for count calls of the operation after one untimed call, which brings the
// operation's memory back into the caches from wherever the batch before left them.
template <typename Operation> double timeWarmBatch(Operation& operation, long count) {
    operation();
    return timeBatch(operation, count);
}

// How many calls fill a batch of about slice seconds (one at least), after a first call
// that warms the caches.
template <typename Operation> long batchFor(Operation& operation, double slice) {
    operation();
    long count = 1;
    while (timeBatch(operation, count) < slice / 2 && count < (1L << 30))
        count *= 2;
    return count;
}

// Pairs of ours and an anchor, alternated together: add each pair, then run.
class Alternations {
  public:
    // The pair's index in run()'s result. Both operations must outlive run().
    template <typename Ours, typename Anchor> size_t add(Ours& ours, Anchor& anchor) {
        constexpr double SLICE = 0.0005;
        const long oursCount = batchFor(ours, SLICE), anchorCount = batchFor(anchor, SLICE);
        pairs_.push_back({[&ours, oursCount] { return timeWarmBatch(ours, oursCount); },
                          [&anchor, anchorCount] { return timeWarmBatch(anchor, anchorCount); },
                          oursCount, anchorCount});
        return pairs_.size() - 1;
    }

    // Rounds of every pair until each has at least fifteen and they took span seconds of
    // processor time in all: long enough to meet stretches where the core was not shared.
    std::vector<Alternation> run(double span = 8) const {
        std::vector<std::vector<Round>> rounds(pairs_.size());
        auto fewest = [&] {
            size_t least = rounds[0].size();
            for (const std::vector<Round>& pairRounds : rounds)
                least = std::min(least, pairRounds.size());
            return least;
        };
        for (double spent = 0; fewest() < MIN_ROUNDS || spent < span;)
            for (size_t i = 0; i < pairs_.size(); ++i)
                spent += timeRound(pairs_[i], rounds[i]);
        std::vector<Alternation> results;
        for (std::vector<Round>& pairRounds : rounds)
            results.push_back(summary(pairRounds));
        return results;
    }

  private:
    static constexpr size_t MIN_ROUNDS = 15, FASTEST = 7;

    struct Pair {
        std::function<double()> ours, anchor; // seconds for one batch
        long oursCount, anchorCount;          // calls a batch
    };

    struct Round {
        double ours, anchor; // seconds a call
    };

    // One batch of ours, then one of the anchor; returns the seconds they took. A round that a
    // clock step made read no time is left out.
    static double timeRound(const Pair& pair, std::vector<Round>& rounds) {
        const double ours = pair.ours(), anchor = pair.anchor();
        if (ours > 0 && anchor > 0)
            rounds.push_back({ours / double(pair.oursCount), anchor / double(pair.anchorCount)});
        return std::max(ours, 0.0) + std::max(anchor, 0.0);
    }

    // The fastest of each half, and the median ratio of the seven fastest rounds, a round's
    // speed being how close both its halves came to their fastest.
    static Alternation summary(std::vector<Round>& rounds) {
        Alternation result;
        result.rounds = int(rounds.size());
        result.ours = rounds[0].ours;
        result.anchor = rounds[0].anchor;
        for (const Round& r : rounds) {
            result.ours = std::min(result.ours, r.ours);
            result.anchor = std::min(result.anchor, r.anchor);
        }
        auto slowness = [&](const Round& r) {
            return r.ours / result.ours * (r.anchor / result.anchor);
        };
        std::sort(rounds.begin(), rounds.end(),
                  [&](const Round& a, const Round& b) { return slowness(a) < slowness(b); });
        std::vector<double> ratios;
        for (size_t i = 0; i < FASTEST; ++i)
            ratios.push_back(rounds[i].ours / rounds[i].anchor);
        std::nth_element(ratios.begin(), ratios.begin() + FASTEST / 2, ratios.end());
        result.ratio = ratios[FASTEST / 2];
        return result;
    }

    std::vector<Pair> pairs_;
};

// A time a call in readable units.
inline void printTime(const char* name, double seconds) {
    if (seconds >= 1e-3)
        std::printf("  %-44s %10.3f ms\n", name, seconds * 1e3);
    else if (seconds >= 1e-6)
        std::printf("  %-44s %10.3f us\n", name, seconds * 1e6);
    else
        std::printf("  %-44s %10.1f ns\n", name, seconds * 1e9);
}

// The memcpy anchor: the bytes copied, and the copy kept from the optimiser.
inline void copyBytes(void* to, const void* from, size_t bytes) {
    std::memcpy(to, from, bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
}
