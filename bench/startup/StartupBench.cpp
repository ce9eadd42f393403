// The game's start on the headless backend: the time from entering the program to its
// first presented frame (goal: at most 300 ms), each start in fresh data and settings
// folders, the game then asked to quit.
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A start that shows a box has failed: the box is answered and the failure kept.
struct FailingBoxes : MessageBoxHook {
    std::atomic<bool> shown{false};
    int show(HWND, const char*, const char*, UINT) override {
        shown = true;
        return IDOK;
    }
};

// The main window's handle once the stage exists, or null after 10 s.
HWND mainWindow() {
    for (int i = 0; i < 5000; ++i) {
        TheApplication* application = TheApplication::get();
        if (application != nullptr && application->getStage() != nullptr)
            return application->getMainWindow()->getHandle();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return nullptr;
}

// Seconds from the program's entry to its first presented frame, or a negative value.
double oneStart(const fs::path& home) {
    fs::remove_all(home);
    fs::create_directories(home / "data");
    fs::create_directories(home / "config");
    setenv("ZENTRIVO_DATA", (home / "data").c_str(), 1);
    setenv("ZENTRIVO_CONFIG", (home / "config").c_str(), 1);
    FailingBoxes boxes;
    MessageBoxHook::install(&boxes);
    std::atomic<double> seconds{-1};
    const Clock::time_point start = Clock::now();
    std::thread watcher([&] {
        HWND window = mainWindow();
        PresentedFrame frame;
        for (int i = 0; window != nullptr && i < 20000; ++i) {
            if (ReadPresentedFrame(window, &frame) && frame.presentCount > 0) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (TheApplication* application = TheApplication::get())
            application->quit();
    });
    ZentrivoMain();
    watcher.join();
    MessageBoxHook::install(nullptr);
    return boxes.shown ? -1 : seconds.load();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const fs::path home =
        fs::temp_directory_path() / ("zvstartup" + std::to_string(std::random_device{}()));
    for (auto _ : state) {
        const double seconds = oneStart(home);
        if (seconds < 0) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    installGameStrings();
    registerGameCursors();
    NullSoundDevice::install();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto found = reporter.realSeconds.find("BM_StartToFirstFrame/iterations:5/manual_time");
    if (found != reporter.realSeconds.end())
        std::printf("start to the first presented frame: %.0f ms (goal <= 300 ms)\n",
                    found->second * 1000);
    NullSoundDevice::uninstall();
    benchmark::Shutdown();
    return 0;
}
