// An operation of ours timed against its anchor, the two alternately in one loop: each round
// times a short batch of ours, then one of the anchor, by the thread's processor time, and
// keeps the round's ratio. The figure is the median of the rounds' ratios: load that comes
// and goes on the machine meets both halves of a round alike, and the median leaves out the
// rounds that it met unevenly (a batch the scheduler broke into, caches another process
// emptied). Batches of half a millisecond mostly fit between two preemptions. Where the
// two can work on the same memory they should, so that both find the same of it in the
// caches.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

struct Alternation {
    double ratio = 0;  // median over the rounds of our time a call / the anchor's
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

// How many calls fill a batch of about slice seconds (one at least), after a first call
// that warms the caches.
template <typename Operation> long batchFor(Operation& operation, double slice) {
    operation();
    long count = 1;
    while (timeBatch(operation, count) < slice / 2 && count < (1L << 30))
        count *= 2;
    return count;
}

// Rounds of ours then the anchor, each batch about half a millisecond (one call at least),
// until there are at least fifteen and they took span seconds of processor time.
template <typename Ours, typename Anchor>
Alternation alternate(Ours&& ours, Anchor&& anchor, double span = 0.5) {
    constexpr double SLICE = 0.0005;
    constexpr int MIN_ROUNDS = 15;
    const long oursCount = batchFor(ours, SLICE), anchorCount = batchFor(anchor, SLICE);
    std::vector<double> ratios;
    Alternation result;
    for (double spent = 0; result.rounds < MIN_ROUNDS || spent < span; ++result.rounds) {
        const double oursBatch = timeBatch(ours, oursCount);
        const double anchorBatch = timeBatch(anchor, anchorCount);
        spent += oursBatch + anchorBatch;
        const double oursCall = oursBatch / double(oursCount);
        const double anchorCall = anchorBatch / double(anchorCount);
        result.ours = result.rounds == 0 ? oursCall : std::min(result.ours, oursCall);
        result.anchor = result.rounds == 0 ? anchorCall : std::min(result.anchor, anchorCall);
        ratios.push_back(anchorCall > 0 ? oursCall / anchorCall : 0);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    result.ratio = ratios[ratios.size() / 2];
    return result;
}

// A time a call in readable units.
inline void printTime(const char* name, double seconds) {
    if (seconds >= 1e-3)
        std::printf("  %-44s %10.3f ms\n", name, seconds * 1e3);
    else if (seconds >= 1e-6)
        std::printf("  %-44s %10.3f us\n", name, seconds * 1e6);
    else
        std::printf("  %-44s %10.1f ns\n", name, seconds * 1e9);
}
