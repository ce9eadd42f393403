// The framework's new and delete and the cell pool, each beside the run-time heap's
// malloc and free in the same run, so the results read as ratios.
#include "framework/al/ALMemory.h"
#include "framework/uu/UUCellPool.h"
#include "framework/uu/UUList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Three benchmarks fill a batch of pointers and then release them in the order taken, so an item
// in their figures is one allocation together with its release. The two sort benchmarks refill
// their container from the same seed before each sort, with the clock paused, so list and vector
// are given the same sequence for the same count.
constexpr int kBatch = 256;

void BM_MallocFree(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks)
            b = std::malloc(static_cast<size_t>(state.range(0)));
        // Lets the array's address escape, so the compiler must keep the stored pointers and
        // cannot drop the malloc and free pairs as unused.
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_FrameworkNewDelete(benchmark::State& state) {
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (void*& b : blocks)
            b = ALOperatorNew(static_cast<size_t>(state.range(0)), ALDefaultAllocator,
                              AL_FAIL_IS_FATAL);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            ALOperatorDelete(b);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_CellPool(benchmark::State& state) {
    UUCellPool pool;
    std::vector<void*> cells(kBatch);
    void* keep = pool.take(); // keeps the blocks, as a pool in use does
    for (auto _ : state) {
        for (void*& c : cells)
            c = pool.take();
        benchmark::DoNotOptimize(cells.data());
        for (void* c : cells)
            pool.giveBack(c);
    }
    pool.giveBack(keep);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Negative when a holds the smaller value. The subtraction cannot overflow for the values sorted
// here, which lie between 0 and 65535.
int32_t compareInts(const int* a, const int* b) {
    return *a - *b;
}

void BM_ListSort(benchmark::State& state) {
    for (auto _ : state) {
        // Sorting changes the list, so each iteration builds a new one off the clock. Its
        // destruction at the end of the body comes after ResumeTiming and is timed.
        state.PauseTiming();
        UUList<int> list;
        unsigned seed = 1;
        for (int i = 0; i < state.range(0); ++i) {
            // Unsigned arithmetic wraps, and the shift keeps the upper 16 bits: the first value is
            // 1103527590 >> 16 = 16838.
            seed = seed * 1103515245u + 12345u;
            list.pushBack(static_cast<int>(seed >> 16));
        }
        state.ResumeTiming();
        list.sort(compareInts);
        benchmark::DoNotOptimize(list.front());
    }
}

void BM_VectorSortBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> values;
        unsigned seed = 1;
        for (int i = 0; i < state.range(0); ++i) {
            seed = seed * 1103515245u + 12345u;
            values.push_back(static_cast<int>(seed >> 16));
        }
        state.ResumeTiming();
        std::stable_sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.front());
    }
}

} // namespace

BENCHMARK(BM_MallocFree)->Arg(16)->Arg(256);
BENCHMARK(BM_FrameworkNewDelete)->Arg(16)->Arg(256);
BENCHMARK(BM_CellPool);
BENCHMARK(BM_VectorSortBaseline)->Arg(1000);
BENCHMARK(BM_ListSort)->Arg(1000);

BENCHMARK_MAIN();
