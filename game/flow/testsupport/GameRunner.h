// The whole game run in the test's process on the headless display: the demo content under
// this test's own file names in the program folder (or on a disc found by its label),
// instance locks and user data in folders of the test's own, the stage clock moved only by
// the test, a step at a time, each step taken by a stage cycle before the next (so the game
// sees the same times whatever the speed of the machine), and ZentrivoMain run on the
// test's thread while a script drives it from another by injected input. The script reads the
// game's objects on the stage thread (onStage), finds controls through the screen layouts, reads
// the presented frames back and keeps some of them as PNG files in the build folder. The test
// installs the scene makers it needs.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/uu/UUFileSystem.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/text/PictureFontList.h"
#include "game/events/EMContext.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/IntroPerformers.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/testsupport/StateIdOutput.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/VolumeProvider.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gamerun {

namespace fs = std::filesystem;

constexpr int KEY_RETURN = 13; // SDL keycodes
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_TAB = 9;
// The demo content's intro, sign-in, set-up and credits screens, by their colour at (5, 5).
constexpr uint32_t KORVATH = 0x0B3D2E, PELMORA = 0x3A1046, SPLASH_SKY = 0x1D3B8A,
                   INTRODUCTION = 0x26306E, CREDITS = 0x10183A, LATER = 0x202840,
                   SIGN_IN = 0x1E5A78, WELCOME = 0x3A2A6E, SETUP = 0x1D4F8A;

// The intro's characters: performance 0 exists and never ends by itself, so the intro
// waits for its skip. On the stage thread, they note which game-wide objects the game made.
struct StillPerformers : IntroPerformers {
    std::atomic<int> started{0}, fonts{-1};
    std::atomic<bool> users{false}, network{false}, packs{false};
    bool hasPerformance(int32_t id) override { return id == 0; }
    void performOnRandomCharacter(int32_t, const EMEvent*) override {
        ++started;
        fonts = PictureFontList::current() != nullptr ? PictureFontList::current()->count() : -1;
        users = UserList::current() != nullptr;
        network = TheApplication::get()->getStage()->getNetworkWrangler() != nullptr;
        packs = GameWide::packManager != nullptr && GameWide::packManager->packCount() > 0;
    }
    void stopAndUnload() override {}
};

struct FakeVolumes : VolumeProvider {
    std::vector<MountedVolume> mounted;
    std::vector<MountedVolume> volumes() override { return mounted; }
};

// Answers every box with one button (Cancel unless told) and keeps the texts and threads.
struct RecordingBoxes : MessageBoxHook {
    std::mutex lock;
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    int answer = IDCANCEL;
    int show(HWND, const char* text, const char*, UINT) override {
        std::lock_guard<std::mutex> hold(lock);
        texts.emplace_back(text);
        threads.push_back(std::this_thread::get_id());
        return answer;
    }
    std::vector<std::string> shown() {
        std::lock_guard<std::mutex> hold(lock);
        return texts;
    }
};

inline bool near(uint32_t pixel, uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

// The stage's current scene and its context (null when none), for probes on the stage thread.
inline BaseScene* currentScene() {
    TheApplication* application = TheApplication::get();
    Stage* stage = application != nullptr ? application->getStage() : nullptr;
    return stage != nullptr ? static_cast<BaseScene*>(stage->getCurrentScene()) : nullptr;
}
inline EMContext* currentContext() {
    BaseScene* scene = currentScene();
    return scene != nullptr ? scene->getContext() : nullptr;
}
// The id of the current scene's state current on the level, or -1.
inline int32_t currentStateId(int32_t level = 0) {
    EMContext* context = currentContext();
    return context != nullptr ? context->idOf(context->getLevels().getCurrent(level)) : -1;
}
// The same as a game mode's id.
template <StateIdEnum Id> Id currentState(int32_t level = 0) {
    return Id(currentStateId(level));
}
// The shown visuals of the stage's top enclosure. Stage thread.
inline std::vector<MMVisual*> shownVisuals() {
    std::vector<MMVisual*> shown;
    TheApplication* application = TheApplication::get();
    MMTopEnclosure* top =
        application != nullptr ? application->getStage()->getTopEnclosure() : nullptr;
    if (top != nullptr)
        for (MMVisual* visual : top->getVisuals())
            if (visual->isShown())
                shown.push_back(visual);
    return shown;
}
// Whether a picture shown on the visual's layer or above it overlaps it: what the visual
// draws is hidden there. Stage thread.
inline bool coveredByAPicture(const MMVisual* visual) {
    for (MMVisual* other : shownVisuals()) {
        MMRect overlap = other->getBoundsRect();
        overlap.intersect(visual->getBoundsRect());
        if (other != visual && dynamic_cast<MMPictureVisual*>(other) != nullptr &&
            other->getLayer() >= visual->getLayer() && !overlap.isEmpty())
            return true;
    }
    return false;
}
// How many shown visuals lie under a picture that fills the whole stage (a backdrop above
// them), so that none of them can be seen. Stage thread.
inline int32_t hiddenUnderABackdrop() {
    const std::vector<MMVisual*> shown = shownVisuals();
    int32_t top = INT32_MIN;
    for (MMVisual* visual : shown) {
        const MMRect bounds = visual->getBoundsRect();
        if (dynamic_cast<MMPictureVisual*>(visual) != nullptr && bounds.left <= 0 &&
            bounds.top <= 0 && bounds.right >= 640 && bounds.bottom >= 480)
            top = std::max(top, visual->getLayer());
    }
    int32_t hidden = 0;
    for (MMVisual* visual : shown) {
        const MMRect bounds = visual->getBoundsRect();
        const bool wholeStage =
            bounds.left <= 0 && bounds.top <= 0 && bounds.right >= 640 && bounds.bottom >= 480;
        if (!wholeStage && !bounds.isEmpty() && visual->getLayer() <= top)
            ++hidden;
    }
    return hidden;
}
inline User* firstUser() {
    const UserList* users = UserList::current();
    return users != nullptr ? users->getFirstSignedInUser() : nullptr;
}

// The clock of the running test, which its sounds follow too.
inline std::atomic<const std::atomic<uint32_t>*> runningClock{nullptr};
inline uint32_t runningClockNow() {
    const std::atomic<uint32_t>* clock = runningClock.load();
    return clock != nullptr ? clock->load() : 0;
}

class GameRunTest : public ::testing::Test {
  protected:
    static constexpr DWORD SOUND_RATE = 22050;

    void SetUp() override {
        AFClearError();
        NullSoundDevice::install(SOUND_RATE);
        MessageBoxHook::install(&boxes);
        UUPath program;
        ASSERT_TRUE(UUGetProgramFolder(program));
        programFolder = program.text();
        tag = "zvgame" + std::to_string(getpid());
        runtime = makeFolder("-run"); // instance locks apart from tests running beside it
        data = makeFolder("-data");
        disc = makeFolder("-disc");
        // The demo's game packs, on a disc that carries nothing else.
        fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / "GamePks", disc / "GamePks");
        volumes = std::make_shared<FakeVolumes>();
        volumes->mounted.push_back({disc.string() + "/", "ZVG2", "iso9660", DRIVE_CDROM});
        VolumeProvider::install(volumes);
        for (const char* name : {"XDG_RUNTIME_DIR", "ZENTRIVO_DATA"}) {
            const char* old = std::getenv(name);
            settings.emplace_back(name,
                                  old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("ZENTRIVO_DATA", data.c_str(), 1);
        names = {tag + ".mms", tag + ".mmp", tag + ".mma"};
        for (const StringTableEntry& entry : gameStrings()) {
            strings.push_back(entry);
            const int file = int(entry.id / 1000) - 16;
            if (entry.id % 1000 == 248 && file >= 0 && file < 3)
                strings.back().text = names[file].c_str();
        }
        StringTable::install(strings);
        mainThread = std::this_thread::get_id();
        TheApplication::setStageClock([this] {
            runProbe();
            return clock.load();
        });
        // Speech and music end by the stage's time, so performances keep pace with the steps.
        runningClock = &clock;
        MMLogicalSoundChannel::useClock(&runningClockNow);
        IntroPerformers::install(&performers);
    }
    void TearDown() override {
        for (int32_t i = 0; i < Stage::SCENE_COUNT; ++i)
            Stage::setSceneMaker(Stage::SceneIndex(i), nullptr);
        for (const fs::path& path : made)
            fs::remove_all(path);
        IntroPerformers::install(nullptr);
        VolumeProvider::install(nullptr);
        // The test program's own folders again, for the tests after this one.
        for (const auto& [name, value] : settings)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        StringTable::install({});
        TheApplication::setStageClock({});
        MMLogicalSoundChannel::useClock(nullptr);
        runningClock = nullptr;
        MessageBoxHook::install(nullptr);
        NullSoundDevice::uninstall();
        AFClearError();
    }

    // A new folder of this test's own, removed at its end.
    fs::path makeFolder(const char* suffix) {
        const fs::path folder = fs::temp_directory_path() / (tag + suffix);
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        made.push_back(folder);
        return folder;
    }
    // The demo content's three resource files, under this test's names, in the folder.
    void copyContent(const std::string& folder) {
        const char* built[] = {"ZentrScr.MMS", "ZentrPic.MMP", "ZentrSnd.MMA"};
        for (int i = 0; i < 3; ++i) {
            const fs::path to = fs::path(folder) / names[i];
            fs::copy_file(fs::path(ZV_PROGRAM_DIR) / built[i], to,
                          fs::copy_options::overwrite_existing);
            made.push_back(to);
        }
    }

    template <typename Scene> static void installScene(Stage::SceneIndex index) {
        Stage::setSceneMaker(index, [](Stage* stage) -> MMScene* { return new Scene(stage); });
    }

    // How long a stage cycle may take at most, and the game to open its window: far beyond
    // what the sanitizer builds need on a loaded machine, only to end a test whose game hangs.
    static constexpr std::chrono::seconds STAGE_LIMIT{60};

    // Runs the game on this thread while the script drives it from another; the script
    // gets the main window's handle.
    int runGame(const std::function<void(HWND)>& script) {
        std::thread driver([&] {
            driverThread = std::this_thread::get_id();
            HWND window = nullptr;
            const auto deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
            while (window == nullptr && !gameEnded && std::chrono::steady_clock::now() < deadline) {
                TheApplication* application = TheApplication::get();
                Stage* stage = application != nullptr ? application->getStage() : nullptr;
                if (stage != nullptr)
                    window = stage->getWindow()->getHandle();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (window == nullptr) {
                failures.push_back("the game opened no window");
                return;
            }
            script(window);
        });
        const int result = ZentrivoMain();
        {
            std::lock_guard<std::mutex> hold(probeLock); // no probe misses it
            gameEnded = true;
        }
        probeDone.notify_all();
        driver.join();
        return result;
    }

    // Runs the probe on the stage thread, as its next cycle reads the clock, so that the
    // game's objects are read between two of its steps; false when no cycle came (the game
    // has ended or hangs: every later probe and wait then fails at once).
    bool onStage(const std::function<void()>& probe) {
        if (stageLost)
            return false;
        std::unique_lock<std::mutex> hold(probeLock);
        pendingProbe = &probe;
        const bool ran = probeDone.wait_for(hold, STAGE_LIMIT, [this] {
            return pendingProbe == nullptr || gameEnded;
        }) && pendingProbe == nullptr;
        pendingProbe = nullptr;
        stageLost = !ran;
        return ran;
    }
    // The value the reader gives on the stage thread; the fallback when the game has ended.
    template <typename T> T read(const std::function<T()>& reader, T fallback) {
        T value = fallback;
        onStage([&] { value = reader(); });
        return value;
    }
    std::string sceneName() {
        return read<std::string>(
            [] {
                BaseScene* scene = currentScene();
                return std::string(scene != nullptr ? scene->getName() : "");
            },
            "");
    }
    int32_t stateId(int32_t level = 0) {
        return read<int32_t>([level] { return currentStateId(level); }, -1);
    }
    template <StateIdEnum Id> Id state(int32_t level = 0) { return Id(stateId(level)); }

    // Steps the stage (at most 60 s of its clock) until the condition, read on the stage
    // thread, holds; else the game is asked to quit.
    bool waitFor(const std::function<bool()>& condition, const std::string& what,
                 uint32_t stepMs = 10) {
        for (uint32_t waited = 0; waited < 60000 && !stageLost; waited += stepMs) {
            if (read<bool>(condition, false))
                return true;
            step(stepMs);
        }
        return fail(what + ", in " + sceneName() + " state " + std::to_string(stateId()));
    }
    bool waitForScene(const char* name) {
        return waitFor(
            [name] {
                return currentScene() != nullptr && std::string(currentScene()->getName()) == name;
            },
            std::string("the scene ") + name);
    }
    bool waitForState(int32_t id, const std::string& what, uint32_t stepMs = 10) {
        return waitFor([id] { return currentStateId() == id; }, what, stepMs);
    }
    bool waitForState(StateId id, const std::string& what, uint32_t stepMs = 10) {
        return waitForState(id.value(), what, stepMs);
    }
    bool fail(const std::string& what) {
        failures.push_back("never reached " + what + (stageLost ? " (the stage stopped)" : ""));
        if (TheApplication* application = TheApplication::get())
            application->quit();
        return false;
    }

    // The stage's pixel (0x00RRGGBB) in the presented frame, or 0xFFFFFFFF.
    static uint32_t stagePixel(HWND window, int32_t x, int32_t y) {
        PresentedFrame frame;
        if (!ReadPresentedFrame(window, &frame) || frame.width <= 0)
            return 0xFFFFFFFF;
        const MMRect stage = centreStageRect(frame.width, frame.height);
        return frame.pixels[size_t(stage.top + y) * frame.width + size_t(stage.left + x)];
    }

    // Steps the stage clock by 10 ms at a time (at most 15 s of it) until the stage shows
    // the colour at the point; a colour to avoid seen on the way fails at once. On failure
    // the game is asked to quit.
    bool waitForColour(HWND window, uint32_t rgb, const char* what, int32_t x = 5, int32_t y = 5,
                       uint32_t avoid = 0xFFFFFFFF) {
        for (int i = 0; i < 1500; ++i) {
            const uint32_t seen = stagePixel(window, x, y);
            if (near(seen, rgb))
                return true;
            if (avoid != 0xFFFFFFFF && near(seen, avoid))
                break;
            step();
        }
        char seen[16];
        std::snprintf(seen, sizeof seen, "%06X", stagePixel(window, x, y));
        return fail(std::string(what) + ", showed " + seen + " in " + sceneName());
    }
    // Some ms of the stage clock and of the null sound device's output, taken by the stage
    // before the next step: however slow its cycles, the game sees at most one step a cycle.
    // Nor does the device get ahead of a streamed sound further than its refill, which runs
    // on a clock of its own, keeps up: the step waits (at most 5 s) until each stream being
    // filled has half its ring queued.
    void step(uint32_t ms = 10) {
        clock += ms;
        NullSoundDevice::advance(SOUND_RATE * ms / 1000);
        bool fed = false;
        onStage([&] { fed = streamsFed(); });
        for (int i = 0; i < 5000 && !fed && !stageLost; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            onStage([&] { fed = streamsFed(); });
        }
    }
    // Whether every stream of the stage's sounds that is still being filled has at least
    // half its ring queued. Stage thread.
    static bool streamsFed() {
        TheApplication* application = TheApplication::get();
        const MMSoundManager* sounds =
            application != nullptr ? application->getStage()->getSoundManager() : nullptr;
        if (sounds == nullptr)
            return true;
        for (MMLogicalSoundChannel* channel : sounds->getChannels()) {
            auto* stream = dynamic_cast<MMStreamedPhysicalSoundChannel*>(channel->physical());
            if (stream != nullptr && stream->fillState() == 1 &&
                stream->queuedBytes() < stream->ringBytes() / 2)
                return false;
        }
        return true;
    }
    // A few steps of the stage, so that injected input is taken before the next.
    void settle() {
        for (int i = 0; i < 20; ++i)
            step();
    }

    static void press(HWND window, int key) {
        InjectKey(window, key, true);
        InjectKey(window, key, false);
    }
    // A click at the stage's point.
    void click(HWND window, int32_t x, int32_t y) {
        PresentedFrame frame;
        ReadPresentedFrame(window, &frame);
        const MMRect stage = centreStageRect(frame.width, frame.height);
        InjectMouseMove(window, stage.left + x, stage.top + y);
        settle();
        InjectMouseButton(window, InjectedButton::Left, true, stage.left + x, stage.top + y);
        settle();
        InjectMouseButton(window, InjectedButton::Left, false, stage.left + x, stage.top + y);
        settle();
    }
    // A double click at the stage's point, its second click coming once the first has been
    // taken (as a child's does when the first click changes the screen at once).
    void doubleClick(HWND window, int32_t x, int32_t y) {
        click(window, x, y);
        PresentedFrame frame;
        ReadPresentedFrame(window, &frame);
        const MMRect stage = centreStageRect(frame.width, frame.height);
        InjectMouseButton(window, InjectedButton::Left, true, stage.left + x, stage.top + y, 2);
        settle();
        InjectMouseButton(window, InjectedButton::Left, false, stage.left + x, stage.top + y, 2);
        settle();
    }
    // A click (or a double click) in the middle of the stage rectangle the finder gives on the
    // stage thread; false when it finds nothing (an empty rectangle).
    bool clickOn(HWND window, const std::function<MMRect()>& finder, const std::string& what,
                 bool twice = false) {
        const MMRect area = read<MMRect>(finder, MMRect());
        if (area.right <= area.left || area.bottom <= area.top)
            return fail(what);
        const int32_t x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
        if (twice)
            doubleClick(window, x, y);
        else
            click(window, x, y);
        return true;
    }

    // Skips the intro's splash and introduction to the scene after them.
    bool skipIntro(HWND window) {
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
            return false;
        press(window, KEY_RETURN);
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return false;
        press(window, KEY_RETURN);
        settle();
        return true;
    }
    // Return in the credits: the game ends.
    void quitThroughTheCredits(HWND window) {
        if (waitForColour(window, CREDITS, "the credits"))
            press(window, KEY_RETURN);
    }

    // Writes the stage in the presented frame as a 640 x 480 PNG named <name>.png in the
    // folder frames/<mode>/ beside the test program (in the build tree).
    void saveFrame(HWND window, const std::string& mode, const std::string& name) {
        PresentedFrame frame;
        if (!ReadPresentedFrame(window, &frame) || frame.width <= 0) {
            failures.push_back("no frame to keep as " + name);
            return;
        }
        const MMRect stage = centreStageRect(frame.width, frame.height);
        std::vector<uint8_t> rgb;
        rgb.reserve(640 * 480 * 3);
        for (int32_t y = stage.top; y < stage.bottom; ++y)
            for (int32_t x = stage.left; x < stage.right; ++x) {
                const uint32_t p = frame.pixels[size_t(y) * frame.width + size_t(x)];
                rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        const fs::path folder = fs::path(programFolder) / "frames" / mode;
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 640;
        image.height = 480;
        image.format = PNG_FORMAT_RGB;
        const std::string path = (folder / (name + ".png")).string();
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 640 * 3, nullptr))
            failures.push_back("could not write " + path);
        png_image_free(&image);
    }

    // The users of the users file in the test's data folder, read with the demo scripts.
    std::vector<std::string> savedUsers() {
        std::vector<std::string> out;
        readSavedUsers([&](UserList& users) {
            for (int16_t i = 0; i < users.userCount(); ++i)
                out.emplace_back(users.getUserAt(i)->getName());
        });
        return out;
    }
    // Hands the users file in the test's data folder, read with the demo scripts, to the reader.
    void readSavedUsers(const std::function<void(UserList&)>& reader) {
        std::unique_ptr<MMScriptLoader> scripts(
            MMOpenScriptFile(UUPath((programFolder + "/").c_str()), names[0].c_str()));
        GameWide::editionIndex = 2;
        UserList users;
        reader(users);
    }

    RecordingBoxes boxes;
    StillPerformers performers;
    std::shared_ptr<FakeVolumes> volumes;
    std::string programFolder, tag;
    std::vector<std::string> names;
    std::vector<StringTableEntry> strings;
    fs::path runtime, data, disc;
    // The stage's clock, which only the test moves.
    std::atomic<uint32_t> clock{1000};
    std::vector<fs::path> made;
    std::vector<std::string> failures;
    // Set when the stage thread ran no probe: the game has ended, or no cycle came within
    // STAGE_LIMIT (it hangs).
    std::atomic<bool> stageLost{false};

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> settings;
    // On any thread but the test's and the driver's: the stage thread reading its clock.
    void runProbe() {
        const std::thread::id self = std::this_thread::get_id();
        if (self == mainThread || self == driverThread)
            return;
        std::lock_guard<std::mutex> hold(probeLock);
        if (pendingProbe == nullptr)
            return;
        (*pendingProbe)();
        pendingProbe = nullptr;
        probeDone.notify_all();
    }

    std::mutex probeLock;
    std::condition_variable probeDone;
    const std::function<void()>* pendingProbe = nullptr;
    std::atomic<bool> gameEnded{false}; // ZentrivoMain has returned
    std::thread::id mainThread;
    std::atomic<std::thread::id> driverThread{};
};

} // namespace gamerun
