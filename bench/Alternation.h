// Operations of ours timed against their anchors, each with its anchor alternately in one
// loop, by the thread's processor time: a round times a batch of about half a millisecond of
// each operation, then one of its anchor, each batch after an untimed call that brings its
// memory back into the caches; rounds in which the wall clock timed a batch differently are
// left out where there are enough others. A pair's figure is the median ratio of its seven
// fastest rounds, a round being the faster the closer both its halves came to their fastest.
//
// A pair's rounds come in stretches of three, after an untimed round: what a pair finds in the
// caches depends on what ran before it (a blit after a copy of other frames ran a third slower
// than the same blit after a copy of its own), and the untimed round leaves the caches as the
// pair itself leaves them. The pairs' stretches take turns for eight seconds at least.
//
// On a busy machine the core itself changes speed for seconds at a time: a busy thread on
// the same physical core (a sibling hardware thread, which a virtual machine's processor
// may have without showing it) slows code that keeps the core's units busy by up to two
// thirds and a copy that waits on memory hardly at all, so such a pair has one ratio while
// the core is shared and another while it is not. The figure is the unshared core's: its
// rounds are the fastest, where the run meets one. So each stretch lies between two readings
// of the core (CoreProbe), and the rounds go on past the eight seconds, up to forty, until
// every pair has had seven rounds on an unshared core; where the core was shared throughout,
// the program says so.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

struct Alternation {
    double ratio = 0;  // the median over the fastest rounds of our time a call / the anchor's
    double ours = 0;   // the median of our seven fastest batches, seconds a call
    double anchor = 0; // the same of the anchor's
    int rounds = 0;    // at least fifteen
    int unshared = 0;  // the rounds on a core no other thread shared, not held up
};

inline double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct BatchTime {
    double processor, wall; // seconds

    // Whether the wall clock read at most 2 % more. Where it read more, the thread was held
    // up, or its processor time left out time it ran (a virtual machine's kernel, taking out
    // the time its host ran other work, at times takes out too much); either way the
    // processor time may not be the operation's.
    bool clocksAgree() const { return processor >= 0.98 * wall; }
};

// The thread's processor time and the wall-clock time of count calls of the operation.
template <typename Operation> BatchTime timeCalls(Operation& operation, long count) {
    const double wall = clockSeconds(CLOCK_MONOTONIC);
    const double processor = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (long i = 0; i < count; ++i)
        operation();
    return {clockSeconds(CLOCK_THREAD_CPUTIME_ID) - processor,
            clockSeconds(CLOCK_MONOTONIC) - wall};
}

// The time of count calls of the operation after one untimed call, which brings the
// operation's memory back into the caches from wherever the batch before left them.
template <typename Operation> BatchTime timeWarmBatch(Operation& operation, long count) {
    operation();
    return timeCalls(operation, count);
}

// How many calls fill a batch of about slice seconds (one at least), after a first call
// that warms the caches.
template <typename Operation> long batchFor(Operation& operation, double slice) {
    operation();
    long count = 1;
    while (timeCalls(operation, count).processor < slice / 2 && count < (1L << 30))
        count *= 2;
    return count;
}

// Whether another busy thread shares the core: a reading is the time of a loop that keeps
// the core's vector units busy over that of a chain of dependent multiplications. A busy
// sibling thread slows the loop and hardly the chain, and both follow the core's clock, so
// the reading rises only while the core is shared; on a core of its own it comes out the
// same every time.
class CoreProbe {
  public:
    // The reading, or infinity (kept out of the readings) where the thread was held up.
    double read() {
        const BatchTime busy = timeCalls(busyLoop, 1), chained = timeCalls(dependentChain, 1);
        if (!busy.clocksAgree() || !chained.clocksAgree())
            return std::numeric_limits<double>::infinity();
        const double reading = busy.processor / chained.processor;
        readings_.insert(std::upper_bound(readings_.begin(), readings_.end(), reading), reading);
        return reading;
    }

    // The highest reading of an unshared core: 3 % above the lowest reading that a hundredth
    // of the readings (ten at least) lie within 1 % of. An unshared core's readings lie that
    // close together; a shared core's spread out above them, and the few that a change of the
    // core's state in the middle of a reading made too low lie apart.
    double unsharedLimit() const {
        const size_t cluster = std::max<size_t>(10, readings_.size() / 100);
        for (size_t i = 0; i + cluster < readings_.size(); ++i)
            if (readings_[i + cluster] <= 1.01 * readings_[i])
                return 1.03 * readings_[i];
        return readings_.empty() ? 0 : 1.03 * readings_[0];
    }

  private:
    // Eight independent chains of vector steps, more than the core's vector units take at
    // once, held in registers.
    static void busyLoop() {
        using Lanes = uint32_t __attribute__((vector_size(16)));
        uint32_t seed = 1;
        benchmark::DoNotOptimize(seed);
        Lanes a = Lanes{} + seed, b = a + 1u, c = a + 2u, d = a + 3u, e = a + 4u, f = a + 5u,
              g = a + 6u, h = a + 7u;
        auto step = [](Lanes& lane) { lane = (lane + (lane << 1)) ^ 0x9E3779B9u; };
        for (int i = 0; i < 20000; ++i) {
            step(a), step(b), step(c), step(d), step(e), step(f), step(g), step(h);
        }
        benchmark::DoNotOptimize(a ^ b ^ c ^ d ^ e ^ f ^ g ^ h);
    }

    // One chain of multiplications, each waiting for the one before.
    static void dependentChain() {
        uint64_t x = 1;
        for (int i = 0; i < 40000; ++i) {
            x = x * 0x9E3779B97F4A7C15u + 1;
            benchmark::DoNotOptimize(x);
        }
    }

    std::vector<double> readings_; // in order, as the limit is asked for after every turn
};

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

    // Stretches of every pair in turn until each pair has at least fifteen rounds and seven
    // on an unshared core, and they took span seconds of processor time; or, once each has
    // fifteen, until they took longest seconds.
    std::vector<Alternation> run(double span = 8, double longest = 40) const {
        std::vector<std::vector<Round>> rounds(pairs_.size());
        CoreProbe probe;
        const double start = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto spent = [&] { return clockSeconds(CLOCK_THREAD_CPUTIME_ID) - start; };
        auto fewest = [&] {
            size_t least = rounds[0].size();
            for (const std::vector<Round>& pairRounds : rounds)
                least = std::min(least, pairRounds.size());
            return least;
        };
        while (fewest() < MIN_ROUNDS ||
               (spent() < longest && (spent() < span || !enough(rounds, probe))))
            for (size_t i = 0; i < pairs_.size(); ++i)
                timeStretch(pairs_[i], rounds[i], probe);
        std::vector<Alternation> results;
        for (std::vector<Round>& pairRounds : rounds)
            results.push_back(summary(pairRounds, probe.unsharedLimit()));
        for (const Alternation& result : results)
            if (result.unshared < int(FASTEST)) {
                std::printf("(only %d of a pair's %d rounds ran on a core no other busy thread "
                            "shared, not held up: figures of code that keeps the core busy can "
                            "read high)\n",
                            result.unshared, result.rounds);
                break;
            }
        return results;
    }

  private:
    static constexpr size_t MIN_ROUNDS = 15, FASTEST = 7, STRETCH = 3;

    struct Pair {
        std::function<BatchTime()> ours, anchor; // one batch each
        long oursCount, anchorCount;             // calls a batch
    };

    struct Round {
        double ours, anchor; // processor seconds a call
        bool clocksAgree;    // in both halves
        double sharing;      // the higher of the core's readings around the round's stretch
        bool unshared(double limit) const { return clocksAgree && sharing <= limit; }
    };

    // An untimed round, then a stretch of the pair's rounds between two readings of the core.
    static void timeStretch(const Pair& pair, std::vector<Round>& rounds, CoreProbe& probe) {
        pair.ours(), pair.anchor();
        const double before = probe.read();
        const size_t first = rounds.size();
        for (size_t i = 0; i < STRETCH; ++i) {
            const BatchTime ours = pair.ours(), anchor = pair.anchor();
            rounds.push_back({ours.processor / double(pair.oursCount),
                              anchor.processor / double(pair.anchorCount),
                              ours.clocksAgree() && anchor.clocksAgree(), 0});
        }
        const double sharing = std::max(before, probe.read());
        for (size_t i = first; i < rounds.size(); ++i)
            rounds[i].sharing = sharing;
    }

    static bool enough(const std::vector<std::vector<Round>>& rounds, const CoreProbe& probe) {
        const double limit = probe.unsharedLimit();
        for (const std::vector<Round>& pairRounds : rounds)
            if (std::count_if(pairRounds.begin(), pairRounds.end(),
                              [&](const Round& r) { return r.unshared(limit); }) < long(FASTEST))
                return false;
        return true;
    }

    // The median of the half's seven fastest batches: its fastest, which a clock that once
    // read too little time cannot move.
    static double fastest(const std::vector<Round>& rounds, double Round::*half) {
        std::vector<double> times;
        for (const Round& r : rounds)
            times.push_back(r.*half);
        std::nth_element(times.begin(), times.begin() + FASTEST / 2, times.end());
        return times[FASTEST / 2];
    }

    // The fastest of each half, and the median ratio of the seven fastest rounds, a round's
    // speed being how close both its halves came to their fastest; of the rounds whose clocks
    // agreed where there are seven, else of all.
    static Alternation summary(const std::vector<Round>& all, double unsharedLimit) {
        Alternation result;
        result.rounds = int(all.size());
        result.unshared = int(std::count_if(
            all.begin(), all.end(), [&](const Round& r) { return r.unshared(unsharedLimit); }));
        std::vector<Round> rounds;
        std::copy_if(all.begin(), all.end(), std::back_inserter(rounds),
                     [](const Round& r) { return r.clocksAgree; });
        if (rounds.size() < FASTEST)
            rounds = all;
        result.ours = fastest(rounds, &Round::ours);
        result.anchor = fastest(rounds, &Round::anchor);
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

// The memcpy anchor: a copy of the given number of bytes from one buffer into another, both
// starting on a page, as every run then copies with the same alignment (a heap buffer's start
// moves between runs, and a 2 KB copy took a fifth longer in some runs than in others).
class ByteCopy {
  public:
    explicit ByteCopy(size_t bytes)
        : bytes_(bytes), from_(pageAligned(bytes)), to_(pageAligned(bytes)) {
        std::memset(from_.get(), 7, bytes);
        std::memset(to_.get(), 0, bytes);
    }
    void operator()() {
        std::memcpy(to_.get(), from_.get(), bytes_);
        benchmark::DoNotOptimize(to_.get());
        benchmark::ClobberMemory();
    }

  private:
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    using Buffer = std::unique_ptr<uint8_t, Free>;
    static Buffer pageAligned(size_t bytes) {
        constexpr size_t PAGE = 4096;
        return Buffer(
            static_cast<uint8_t*>(std::aligned_alloc(PAGE, (bytes + PAGE - 1) / PAGE * PAGE)));
    }
    size_t bytes_;
    Buffer from_, to_;
};
