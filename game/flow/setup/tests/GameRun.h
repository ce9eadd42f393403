// The whole game on the headless display for scene tests: the demo content under this
// test's own file names in the program folder, instance locks and user data in folders of
// the test's own, the stage clock moved only by the test, and the game run on the test's
// thread while a script drives it from another by injected input and reads the presented
// frames back. The test installs the scene makers it needs.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/uu/UUFileSystem.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/UserList.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/IntroPerformers.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/VolumeProvider.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gamerun {

namespace fs = std::filesystem;

constexpr int KEY_RETURN = 13; // SDL keycodes
constexpr int KEY_ESCAPE = 27;
// The demo content's screens, by their colour at (5, 5).
constexpr uint32_t SPLASH_SKY = 0x1D3B8A, INTRODUCTION = 0x26306E, CREDITS = 0x10183A,
                   LATER = 0x202840, SIGN_IN = 0x1E5A78, WELCOME = 0x3A2A6E;

// The intro's characters: performance 0 exists and never ends by itself, so the intro
// waits for its skip.
struct StillPerformers : IntroPerformers {
    bool hasPerformance(int32_t id) override { return id == 0; }
    void performOnRandomCharacter(int32_t, const EMEvent*) override {}
    void stopAndUnload() override {}
};

struct FakeVolumes : VolumeProvider {
    std::vector<MountedVolume> mounted;
    std::vector<MountedVolume> volumes() override { return mounted; }
};

// Answers every box with Cancel and keeps the texts.
struct RecordingBoxes : MessageBoxHook {
    std::mutex lock;
    std::vector<std::string> texts;
    int show(HWND, const char* text, const char*, UINT) override {
        std::lock_guard<std::mutex> hold(lock);
        texts.emplace_back(text);
        return IDCANCEL;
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
        const std::string tag = "zvscene" + std::to_string(getpid());
        runtime = fs::temp_directory_path() / (tag + "-run");
        data = fs::temp_directory_path() / (tag + "-data");
        disc = fs::temp_directory_path() / (tag + "-disc");
        for (const fs::path& folder : {runtime, data, disc}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all);
            made.push_back(folder);
        }
        // The demo's game packs, on a disc that carries nothing else.
        fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / "GamePks", disc / "GamePks");
        volumes = std::make_shared<FakeVolumes>();
        volumes->mounted.push_back({disc.string() + "/", "ZVG2", "iso9660", DRIVE_CDROM});
        VolumeProvider::install(volumes);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("ZENTRIVO_DATA", data.c_str(), 1);
        names = {tag + ".mms", tag + ".mmp", tag + ".mma"};
        const char* built[] = {"ZentrScr.MMS", "ZentrPic.MMP", "ZentrSnd.MMA"};
        for (int i = 0; i < 3; ++i) {
            const fs::path to = fs::path(programFolder) / names[i];
            fs::copy_file(fs::path(ZV_PROGRAM_DIR) / built[i], to,
                          fs::copy_options::overwrite_existing);
            made.push_back(to);
        }
        for (const StringTableEntry& entry : gameStrings()) {
            strings.push_back(entry);
            const int file = int(entry.id / 1000) - 16;
            if (entry.id % 1000 == 248 && file >= 0 && file < 3)
                strings.back().text = names[file].c_str();
        }
        StringTable::install(strings);
        TheApplication::setStageClock([this] { return clock.load(); });
        IntroPerformers::install(&performers);
    }
    void TearDown() override {
        for (int32_t i = 0; i < Stage::SCENE_COUNT; ++i)
            Stage::setSceneMaker(Stage::SceneIndex(i), nullptr);
        for (const fs::path& path : made)
            fs::remove_all(path);
        IntroPerformers::install(nullptr);
        VolumeProvider::install(nullptr);
        unsetenv("ZENTRIVO_DATA");
        StringTable::install({});
        TheApplication::setStageClock({});
        MessageBoxHook::install(nullptr);
        NullSoundDevice::uninstall();
        AFClearError();
    }

    template <typename Scene> static void installScene(Stage::SceneIndex index) {
        Stage::setSceneMaker(index, [](Stage* stage) -> MMScene* { return new Scene(stage); });
    }

    // Runs the game on this thread while the script drives it from another.
    int runGame(const std::function<void(HWND)>& script) {
        std::thread driver([&] {
            HWND window = nullptr;
            for (int i = 0; i < 5000 && window == nullptr; ++i) {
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
        driver.join();
        return result;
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
                return fail(window, what, seen);
            step();
        }
        return fail(window, what, stagePixel(window, x, y));
    }
    bool fail(HWND, const char* what, uint32_t seen) {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", seen);
        failures.push_back(std::string("never showed ") + what + ", showed " + text);
        TheApplication::get()->quit();
        return false;
    }
    // 10 ms of the stage clock and of the null sound device's output.
    void step() {
        clock += 10;
        NullSoundDevice::advance(SOUND_RATE / 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
    // Escape and Yes in the credits' way out: the game ends.
    void quitThroughTheCredits(HWND window) {
        if (waitForColour(window, CREDITS, "the credits"))
            press(window, KEY_RETURN);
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
    std::string programFolder;
    std::vector<std::string> names;
    std::vector<StringTableEntry> strings;
    std::shared_ptr<FakeVolumes> volumes;
    fs::path runtime, data, disc;
    std::atomic<uint32_t> clock{1000};
    std::vector<fs::path> made;
    std::vector<std::string> failures;
};

} // namespace gamerun
