// The stage's cycle on the headless backend: a full redraw and present of a 640 x 480
// scene of 20 overlapping picture visuals, and a cycle with nothing to do, each against a
// memcpy of one frame, timed alternately in one loop (bench/Alternation.h). Prints each
// cycle's time in frame copies, then the processor time an idle stage thread takes over 5
// seconds (goal: under 3 % of a core).
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/stage/MMPictureMolecule.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMTestPictures.h"

#include "bench/Alternation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstring>
#include <ctime>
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
        new MMPictureMolecule(
            this, new MMPictureVisual({0, 0}, pictures_.add(kWidth, kHeight, 0x00203040), 0));
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t mode = i % 2 == 0 ? MM_OPAQUE : MM_BLENDED;
            const uint32_t colour = (i % 2 == 0 ? 0u : 0x80000000u) | (0x00101010u * uint32_t(i));
            const UUPoint at{(i % 5) * 110, (i / 5) * 100};
            new MMPictureMolecule(
                this, new MMPictureVisual(at, pictures_.add(200, 150, colour, mode), i + 1));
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

// The processor time of the whole process, every thread's, user and system.
double processorSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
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
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    delete stage; // stops the thread
    NullSoundDevice::uninstall();
    return used / elapsed;
}

} // namespace

int main() {
    MMSetUpRowBlitters();
    NullSoundDevice::install(); // the stages' sound without an audio device or its thread
    ByteCopy frameCopy(size_t(kWidth) * kHeight * 4);
    Alternation redraw, idle;
    {
        Running running;
        auto fullRedraw = [&] {
            running.stage.invalidateRect(MMRect(0, 0, kWidth, kHeight));
            running.stage.cycle();
            benchmark::ClobberMemory();
        };
        auto idleCycle = [&] {
            running.stage.cycle();
            benchmark::ClobberMemory();
        };
        Alternations alternations;
        alternations.add(fullRedraw, frameCopy);
        alternations.add(idleCycle, frameCopy);
        const std::vector<Alternation> pairs = alternations.run();
        redraw = pairs[0];
        idle = pairs[1];
    }
    NullSoundDevice::uninstall();
    std::printf("time relative to memcpy of one 640 x 480 frame (operation time / memcpy time), "
                "each the median ratio of the seven fastest rounds alternating with it:\n");
    std::printf("  %-40s %.3g\n", "full redraw and present, 20 pictures", redraw.ratio);
    std::printf("  %-40s %.3g\n", "idle cycle", idle.ratio);
    std::printf("processor time a call, the median of the seven fastest rounds:\n");
    printTime("full redraw and present, 20 pictures", redraw.ours);
    printTime("idle cycle", idle.ours);
    printTime("memcpy of one frame", redraw.anchor);
    std::printf("idle stage thread over 5 s: %.2f %% of one core (goal < 3 %%)\n",
                100 * idleShare(std::chrono::seconds(5)));
    return 0;
}
