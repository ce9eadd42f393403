// The game waiting for the child on Xvfb, an X server without a GPU (drawn by Mesa's software
// GL): the demo played in this process, by input injected as the display reports it, to the
// sign-in and then to the first question of a one-player Traditional game; at each, with
// nothing pressed, the frames presented a second and the processor time of one core that the
// game takes (goal at a question: at most 10 %), by thread, and the X server's beside it. The
// sign-in is the anchor measured in the same run. Skipped where Xvfb is not installed.
#include "framework/al/ALClock.h"
#include "game/events/EMContext.h"
#include "game/events/EMStateLevels.h"
#include "game/events/StateId.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/scenes/GameScenes.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/testsupport/ProcessFigures.h"
#include "platform/kernel/testsupport/XServer.h"
#include "platform/window/Display.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int KEY_RETURN = 13; // SDL keycodes
// How long each wait is measured.
constexpr auto MEASURED = 10s;

// A box shown on the way is answered and noted: the run has failed.
struct NotedBoxes : MessageBoxHook {
    std::atomic<bool> shown{false};
    int show(HWND, const char*, const char*, UINT) override {
        shown = true;
        return IDCANCEL;
    }
};

// Runs probes on the stage thread as it next reads its clock, which is the application's.
class StageProbe {
  public:
    uint32_t now() {
        if (pending_.load() != nullptr && std::this_thread::get_id() != mainThread &&
            std::this_thread::get_id() != driverThread)
            run();
        return ALGetMilliseconds();
    }
    // False when no stage cycle ran it within 10 s.
    bool onStage(const std::function<void()>& probe) {
        std::unique_lock hold(lock_);
        pending_ = &probe;
        const bool ran = done_.wait_for(hold, 10s, [this] { return pending_ == nullptr; });
        pending_ = nullptr;
        return ran;
    }
    std::thread::id mainThread, driverThread;
    // The stage thread's task in /proc, once a probe has run.
    std::string stageTask;

  private:
    void run() {
        std::lock_guard hold(lock_);
        stageTask = fs::read_symlink("/proc/thread-self").filename().string();
        if (const std::function<void()>* probe = pending_.load()) {
            (*probe)();
            pending_ = nullptr;
            done_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable done_;
    std::atomic<const std::function<void()>*> pending_{nullptr};
};

StageProbe probe;

// The current scene's name and its state on level 0 (-1 for none). Stage thread.
struct Where {
    std::string scene;
    int32_t state = -1;
};
Where whereNow() {
    Where where;
    TheApplication* application = TheApplication::get();
    auto* scene = static_cast<BaseScene*>(application->getStage()->getCurrentScene());
    if (scene == nullptr)
        return where;
    where.scene = scene->getName();
    EMContext* context = scene->getContext();
    EMState* current = context != nullptr ? context->getLevels().getCurrent(0) : nullptr;
    for (int32_t id = 0; current != nullptr && id < 64 && where.state < 0; ++id)
        if (current == context->getState(id))
            where.state = id;
    return where;
}

using Test = std::function<bool(const Where&)>;

// In the scene, and in the state unless none.
Test in(const std::string& scene, StateId state = {}) {
    return [=](const Where& where) {
        return where.scene == scene && (state == StateId() || where.state == state.value());
    };
}

// Reads where the game is, every 20 ms, until the test holds or the time has passed; false
// then, and at once once the stage has stopped running probes.
bool watch(const Test& holds, Clock::duration time) {
    static bool lost = false;
    const Clock::time_point end = Clock::now() + time;
    while (!lost) {
        Where where;
        lost = !probe.onStage([&] { where = whereNow(); });
        if (!lost && holds(where))
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Gives the input again and again, a second apart, until the test holds; at most 60 times.
bool inputUntil(const std::function<void()>& input, const Test& there, const char* what) {
    for (int i = 0; i < 60; ++i) {
        input();
        if (watch(there, 1s))
            return true;
    }
    std::fprintf(stderr, "idle: the game never reached %s\n", what);
    return false;
}

void press(HWND window, int key) {
    InjectKey(window, key, true);
    InjectKey(window, key, false);
}

void clickMiddle(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const MMRect stage = centreStageRect(client.right, client.bottom);
    const int x = stage.left + 320, y = stage.top + 240;
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, InjectedButton::Left, true, x, y);
    InjectMouseButton(window, InjectedButton::Left, false, x, y);
}

// The processor time of this process's threads, summed by kind, and of the X server.
struct Reading {
    Clock::time_point at;
    unsigned presents = 0;
    std::map<std::string, double> threads; // main, stage, Mesa's drawing threads, the others
    double process = 0;
    double server = 0;
};

std::string kindOf(const fs::path& task, const std::string& self) {
    if (task.filename() == self)
        return "main thread";
    if (task.filename() == probe.stageTask)
        return "stage thread";
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    if (name.rfind("llvmpipe", 0) == 0)
        return "Mesa's drawing threads";
    if (name.rfind("SDLAudio", 0) == 0)
        return "sound mixer";
    return "other threads";
}

Reading readNow(HWND window, int serverId) {
    Reading reading;
    PresentedFrame frame;
    ReadPresentedFrame(window, &frame);
    reading.presents = frame.presentCount;
    const std::string self = fs::read_symlink("/proc/self").string();
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        const double used = ProcessFigures::threadProcessorSeconds(
            std::stoi(self), std::stoi(task.path().filename().string()));
        if (used >= 0) // not a thread that has just ended
            reading.threads[kindOf(task.path(), self)] += used;
    }
    for (const auto& [kind, seconds] : reading.threads)
        reading.process += seconds;
    reading.server = ProcessFigures::processorSeconds(serverId);
    reading.at = Clock::now();
    return reading;
}

// Measures the game waiting as it is now, and prints what it took.
void measure(const char* where, HWND window, int serverId, const char* goal) {
    const Reading before = readNow(window, serverId);
    std::this_thread::sleep_for(MEASURED);
    const Reading after = readNow(window, serverId);
    const double seconds = std::chrono::duration<double>(after.at - before.at).count();
    const auto percent = [seconds](double a, double b) { return 100 * (b - a) / seconds; };
    std::printf("waiting at %s: %.1f frames presented a second, %.1f %% of a core%s\n", where,
                (after.presents - before.presents) / seconds,
                percent(before.process, after.process), goal);
    for (const auto& [kind, used] : after.threads)
        std::printf("  %s: %.1f %%\n", kind.c_str(),
                    percent(before.threads.count(kind) ? before.threads.at(kind) : 0, used));
    std::printf("  the X server: %.1f %%\n", percent(before.server, after.server));
}

// Plays the game to the sign-in and to the first question, measuring it at each.
void script(HWND window, int serverId, bool* measured) {
    const auto pressReturn = [=] { press(window, KEY_RETURN); };
    const auto click = [=] { clickMiddle(window); };
    if (!inputUntil(pressReturn, in("SignInScene"), "the sign-in"))
        return;
    std::this_thread::sleep_for(2s); // the name field takes the focus as the state begins
    measure("the sign-in", window, serverId, "");
    InjectText(window, "Robin");
    std::this_thread::sleep_for(500ms);
    press(window, KEY_RETURN);
    // The new player's introduction clicked away, Play on the set-up screen and on the
    // mode's splash, the journey's introduction clicked away.
    const Test introduction = in("TraditionalScene", TraditionalState::INTRO);
    if (!inputUntil(click, in("SetupScene"), "the set-up") ||
        !inputUntil(pressReturn, introduction, "the journey's introduction") ||
        !inputUntil(
            click, [&](const Where& where) { return !introduction(where); },
            "the introduction's end") ||
        !watch(in("TraditionalScene", TraditionalState::ANSWER_FIRST), 60s))
        return;
    std::this_thread::sleep_for(3s); // the question read out
    measure("a question", window, serverId, " (goal <= 10 %)");
    *measured = true;
}

// The main window's handle once the stage exists, or null after 20 s.
HWND mainWindow() {
    for (int i = 0; i < 1000; ++i) {
        TheApplication* application = TheApplication::get();
        if (application != nullptr && application->getStage() != nullptr)
            return application->getMainWindow()->getHandle();
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

bool onPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && fs::exists(fs::path(folder) / name))
            return true;
    return false;
}

} // namespace

int main() {
    if (!onPath("Xvfb")) {
        std::printf("waiting at a question: skipped, Xvfb is not installed\n");
        return 0;
    }
    XServer server("1280x1024x24");
    if (server.display().empty()) {
        std::printf("waiting at a question: Xvfb did not start\n");
        return 1;
    }
    const fs::path home =
        fs::temp_directory_path() / ("zvidle" + std::to_string(std::random_device{}()));
    for (const char* folder : {"data", "config", "run"})
        fs::create_directories(home / folder);
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZENTRIVO_DATA", (home / "data").c_str(), 1);
    setenv("ZENTRIVO_CONFIG", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    installGameStrings();
    registerGameCursors();
    installGameScenes();
    NotedBoxes boxes;
    MessageBoxHook::install(&boxes);
    probe.mainThread = std::this_thread::get_id();
    TheApplication::setStageClock([] { return probe.now(); });
    bool measured = false;
    std::thread driver([&] {
        probe.driverThread = std::this_thread::get_id();
        if (HWND window = mainWindow())
            script(window, server.processId(), &measured);
        if (TheApplication* application = TheApplication::get())
            application->quit();
    });
    ZentrivoMain();
    driver.join();
    MessageBoxHook::install(nullptr);
    fs::remove_all(home);
    if (boxes.shown)
        std::printf("waiting at a question: the game showed a message box\n");
    return measured && !boxes.shown ? 0 : 1;
}
