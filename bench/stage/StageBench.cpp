// The stage's cycle on the headless backend: a full redraw and present of a 640 x 480
// scene of 20 overlapping picture visuals, and a cycle with nothing to do, each beside a
// memcpy of one frame in the same run. Prints each cycle's time in frame copies, then the
// processor time an idle stage thread takes over 5 seconds (goal: under 3 % of a core).
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/stage/MMPictureMolecule.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMTestPictures.h"

#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// 20 pictures of 200 x 150, alternately opaque and blended, spread over the stage so
// that each overlaps its neighbours.
class PictureScene : public MMScene {
  public:
    PictureScene(MMStage* stage, MMTestPictures& pictures) : MMScene(stage), pictures_(pictures) {}
    void open() override {
        new MMPictureMolecule(this, new MMPictureVisual({0, 0}, pictures_.add(kWidth, kHeight, 0x00203040), 0));
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t mode = i % 2 == 0 ? MM_OPAQUE : MM_BLENDED;
            const uint32_t colour = (i % 2 == 0 ? 0u : 0x80000000u) | (0x00101010u * uint32_t(i));
            const UUPoint at{(i % 5) * 110, (i / 5) * 100};
            new MMPictureMolecule(this, new MMPictureVisual(at, pictures_.add(200, 150, colour, mode), i + 1));
        }
    }

  private:
    MMTestPictures& pictures_;
};

struct Running {
    MMTestPictures pictures{4321};
    MMStage stage{nullptr, MMRect(0, 0, kWidth, kHeight), 32};
    MMStageHarness harness{stage};
    PictureScene scene{&stage, pictures};
    Running() {
        harness.start(&scene);
        harness.cycles(3);
    }
    ~Running() { harness.finish(); }
};

void BM_FullRedrawAndPresent(benchmark::State& state) {
    Running running;
    for (auto _ : state) {
        running.stage.invalidateRect(MMRect(0, 0, kWidth, kHeight));
        running.stage.cycle();
        benchmark::ClobberMemory();
    }
}

void BM_IdleCycle(benchmark::State& state) {
    Running running;
    for (auto _ : state) {
        running.stage.cycle();
        benchmark::ClobberMemory();
    }
}

void BM_FrameMemcpy(benchmark::State& state) {
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

BENCHMARK(BM_FullRedrawAndPresent);
BENCHMARK(BM_IdleCycle);
BENCHMARK(BM_FrameMemcpy);

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The share of one core that a headless stage thread showing the picture scene takes
// while nothing happens, measured over the given time while this thread sleeps.
double idleShare(std::chrono::milliseconds period) {
    MMTestPictures pictures(4322);
    NullSoundDevice::install(); // no audio thread in the measurement
    auto* stage = new MMStage(nullptr, MMRect(0, 0, kWidth, kHeight), 32);
    stage->start(new PictureScene(stage, pictures));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the first frames
    const double before = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(period);
    const double used = processorSeconds() - before;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    delete stage; // stops the thread
    NullSoundDevice::uninstall();
    return used / elapsed;
}

} // namespace

int main(int argc, char** argv) {
    MMSetUpRowBlitters();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.realSeconds["BM_FrameMemcpy"];
    std::printf("time relative to memcpy of one 640 x 480 frame (operation time / memcpy time):\n");
    const char* rows[][2] = {
        {"full redraw and present, 20 pictures", "BM_FullRedrawAndPresent"},
        {"idle cycle", "BM_IdleCycle"},
    };
    for (const auto& row : rows) {
        const double operation = reporter.realSeconds[row[1]];
        if (operation > 0 && frame > 0)
            std::printf("  %-40s %.3g\n", row[0], operation / frame);
    }
    std::printf("idle stage thread over 5 s: %.2f %% of one core (goal < 3 %%)\n",
                100 * idleShare(std::chrono::seconds(5)));
    benchmark::Shutdown();
    return 0;
}
