// The whole game on the headless display: started from its demo content, stepped through
// the intro by injected input, with frames read back, and ended through the credits; a
// second copy, missing resource files and the game disc found by its label.
#include "framework/af/AFErrorState.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/ScriptRowsWriter.h"
#include "framework/uu/UUFileSystem.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/widgets/PictureFontList.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/IntroPerformers.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/program/tests/StageScreenshot.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/VolumeProvider.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int KEY_RETURN = 13; // SDL keycodes
constexpr int KEY_ESCAPE = 27;
constexpr uint32_t KORVATH = 0x0B3D2E, PELMORA = 0x3A1046, SPLASH_SKY = 0x1D3B8A,
                   INTRODUCTION = 0x26306E, CREDITS = 0x10183A, LATER = 0x202840;

// Answers every box with one button and keeps the texts.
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

struct FakeVolumes : VolumeProvider {
    std::vector<MountedVolume> mounted;
    std::vector<MountedVolume> volumes() override { return mounted; }
};

// The introduction's characters: performance 0 exists and never ends by itself. On the
// stage thread, they note which game-wide objects the game made.
struct StillPerformers : IntroPerformers {
    std::atomic<int> started{0}, fonts{-1};
    std::atomic<bool> users{false}, network{false}, packs{false};
    bool hasPerformance(int32_t id) override { return id == 0; }
    void performOnRandomCharacter(int32_t, const EMEvent*) override {
        ++started;
        fonts = PictureFontList::current() != nullptr ? PictureFontList::current()->count() : -1;
        users = GameWide::userList != nullptr;
        network = TheApplication::get()->getStage()->getNetworkWrangler() != nullptr;
        packs = GameWide::packManager != nullptr && GameWide::packManager->packCount() > 0;
    }
    void stopAndUnload() override {}
};

bool near(uint32_t pixel, uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

// The stage's pixel (0x00RRGGBB) in the presented frame, or 0xFFFFFFFF.
uint32_t stagePixel(HWND window, int32_t x, int32_t y) {
    PresentedFrame frame;
    if (!ReadPresentedFrame(window, &frame) || frame.width <= 0)
        return 0xFFFFFFFF;
    const MMRect stage = centreStageRect(frame.width, frame.height);
    return frame.pixels[size_t(stage.top + y) * frame.width + size_t(stage.left + x)];
}

void press(HWND window, int key) {
    InjectKey(window, key, true);
    InjectKey(window, key, false);
}

class GameProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
        NullSoundDevice::install();
        MessageBoxHook::install(&boxes);
        volumes = std::make_shared<FakeVolumes>();
        VolumeProvider::install(volumes);
        UUPath program;
        ASSERT_TRUE(UUGetProgramFolder(program));
        programFolder = program.text();
        tag = "zvgame" + std::to_string(getpid());
        // Instance locks of this test's own, apart from tests running beside it.
        runtime = fs::temp_directory_path() / (tag + "-run");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        made.push_back(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        names = {tag + ".mms", tag + ".mmp", tag + ".mma"};
        for (const StringTableEntry& entry : gameStrings()) {
            strings.push_back(entry);
            const int file = int(entry.id / 1000) - 16;
            if (entry.id % 1000 == 248 && file >= 0 && file < 3)
                strings.back().text = names[file].c_str();
        }
        StringTable::install(strings);
        TheApplication::setStageClock([this] { return clock.load(); });
        data = makeFolder("-data");
        setenv("ZENTRIVO_DATA", data.c_str(), 1);
        // The demo's game packs, on a disc that carries nothing else.
        disc = makeFolder("-disc");
        fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / "GamePks", disc / "GamePks");
        volumes->mounted.push_back({disc.string() + "/", "ZVG2", "iso9660", DRIVE_CDROM});
    }
    fs::path makeFolder(const char* suffix) {
        const fs::path folder = fs::temp_directory_path() / (tag + suffix);
        fs::create_directories(folder);
        made.push_back(folder);
        return folder;
    }
    void TearDown() override {
        unsetenv("ZENTRIVO_DATA");
        for (const fs::path& path : made)
            fs::remove_all(path);
        StringTable::install({});
        TheApplication::setStageClock({});
        VolumeProvider::install(nullptr);
        MessageBoxHook::install(nullptr);
        IntroPerformers::install(nullptr);
        NullSoundDevice::uninstall();
        AFClearError();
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

    // Replaces the copied scripts file by one holding script 0 with that edition row only
    // (none for -1).
    void writeEditionOnly(int32_t edition) {
        ScriptRowsWriter rows(4);
        if (edition >= 0)
            rows.setU16(rows.addRow(), 2, uint16_t(edition));
        ScriptFileWriter scripts(0);
        scripts.addScript(rows);
        const std::vector<uint8_t> bytes = scripts.write();
        std::ofstream(fs::path(programFolder) / names[0], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Runs the game on this thread while the script drives it from another; the script
    // gets the main window's handle.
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

    // Steps the stage clock by 10 ms at a time (at most 15 s of it) until the stage shows
    // that colour at (5, 5); else the game is asked to quit.
    bool waitForColour(HWND window, uint32_t rgb, const char* what) {
        for (int i = 0; i < 1500; ++i) {
            if (near(stagePixel(window, 5, 5), rgb))
                return true;
            clock += 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        char seen[16];
        std::snprintf(seen, sizeof seen, "%06X", stagePixel(window, 5, 5));
        auto* scene = static_cast<BaseScene*>(TheApplication::get()->getStage()->getCurrentScene());
        failures.push_back(std::string("never showed ") + what + ", showed " + seen + " in " +
                           (scene != nullptr ? scene->getName() : "no scene"));
        TheApplication::get()->quit();
        return false;
    }

    RecordingBoxes boxes;
    std::shared_ptr<FakeVolumes> volumes;
    std::string programFolder, tag;
    std::vector<std::string> names;
    std::vector<StringTableEntry> strings;
    fs::path runtime, data, disc;
    // The stage's clock, which only the test moves.
    std::atomic<uint32_t> clock{1000};
    std::vector<fs::path> made;
    std::vector<std::string> failures;
};

TEST_F(GameProgramTest, PlaysTheIntroThenQuitsThroughTheCreditsWithExitCodeZero) {
    copyContent(programFolder);
    StillPerformers performers;
    IntroPerformers::install(&performers);
    const int result = runGame([&](HWND window) {
        if (!waitForColour(window, KORVATH, "the first logo"))
            return;
        press(window, KEY_RETURN); // skips both logos
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
            return;
        saveScreenshot(window);
        press(window, KEY_RETURN); // skips to the introduction
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return;
        press(window, KEY_RETURN); // leaves for the sign-in scene
        if (!waitForColour(window, LATER, "the sign-in scene"))
            return;
        press(window, KEY_ESCAPE); // leaves for the credits
        if (!waitForColour(window, CREDITS, "the credits"))
            return;
        press(window, KEY_RETURN); // quits
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(performers.started, 1);
    EXPECT_EQ(performers.fonts, 5); // the demo's picture fonts
    EXPECT_TRUE(performers.users);
    EXPECT_TRUE(performers.network);
    EXPECT_TRUE(performers.packs);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(TheApplication::get(), nullptr);
    EXPECT_TRUE(fs::exists(data / "ZentrUsr.dat")); // written as the stage thread ended
}

// Printing reports its errors this way from the stage thread.
TEST_F(GameProgramTest, AnErrorReportedDuringPlayShowsFromTheMainThreadAndTheGameGoesOn) {
    copyContent(programFolder);
    StillPerformers performers;
    IntroPerformers::install(&performers);
    const int result = runGame([&](HWND window) {
        TheApplication::reportErrorNow(DRAWING_FAILED);
        if (waitForColour(window, SPLASH_SKY, "the splash"))
            TheApplication::get()->quit();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0], "Program error drawing to printer.");
    EXPECT_EQ(boxes.threads[0], std::this_thread::get_id());
}

TEST_F(GameProgramTest, TheLogosPlayToTheirEndThenTheSplashShowsForItsScriptedSeconds) {
    copyContent(programFolder); // the demo's splash shows 4 s
    StillPerformers performers;
    IntroPerformers::install(&performers);
    uint32_t shownFor = 0;
    const int result = runGame([&](HWND window) {
        if (!waitForColour(window, KORVATH, "the first logo") ||
            !waitForColour(window, PELMORA, "the second logo") ||
            !waitForColour(window, SPLASH_SKY, "the splash"))
            return;
        const uint32_t start = clock;
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return;
        shownFor = clock - start;
        TheApplication::get()->quit();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Seen from outside, by frames that may come a few steps late on a busy machine.
    EXPECT_GE(shownFor, 3000u);
    EXPECT_LT(shownFor, 6000u);
}

TEST_F(GameProgramTest, AnEditionRowOfZeroOrNoneEndsTheStartWithAMessage) {
    for (int32_t edition : {0, -1}) {
        SCOPED_TRACE(edition);
        copyContent(programFolder);
        writeEditionOnly(edition);
        AFClearError();
        EXPECT_EQ(ZentrivoMain(), 1);
        const std::vector<std::string> shown = boxes.shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.back().find("is damaged"), std::string::npos) << shown.back();
        EXPECT_NE(shown.back().find(names[0]), std::string::npos) << shown.back();
    }
}

TEST_F(GameProgramTest, WithoutAGamePackTheStartEndsWithItsMessage) {
    copyContent(programFolder);
    volumes->mounted.clear(); // no disc, and no pack folder beside the test program
    EXPECT_EQ(ZentrivoMain(), 1);
    const std::vector<std::string> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Unable to find game packs. Please reinstall ZENTRIVO.");
}

TEST_F(GameProgramTest, ASecondCopyEndsAtOnceWithNothingShown) {
    InstanceLock running("ZentrivoSemaphore");
    ASSERT_EQ(running.take(), InstanceLock::Result::Taken);
    EXPECT_EQ(ZentrivoMain(), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
}

TEST_F(GameProgramTest, MissingFilesWithoutTheDiscAskForItAndEndWithTheDiscMessage) {
    volumes->mounted.clear();
    boxes.answer = IDCANCEL;
    EXPECT_EQ(ZentrivoMain(), 1);
    const std::vector<std::string> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], FILE_MISSING_TEXT);
    EXPECT_NE(shown[1].find(DISC_REQUIRED_TEXT), std::string::npos) << shown[1];
}

TEST_F(GameProgramTest, ReadsItsFilesFromTheDiscFoundByItsLabel) {
    copyContent(disc.string());
    const int result = runGame([&](HWND window) {
        // The demo cast, read from the disc, starts the introduction; a key skips it to the
        // sign-in scene.
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return;
        press(window, KEY_RETURN);
        if (waitForColour(window, LATER, "the sign-in scene"))
            TheApplication::get()->quit();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace

namespace {

// The built program, started on the headless display with this test's folders, ends the
// normal way on SIGTERM, with exit code 0, at whatever point of its start the signal comes.
TEST_F(GameProgramTest, TheProgramEndsNormallyOnSigterm) {
    volumes->mounted.clear(); // the program finds its own files and packs
    const std::string program = std::string(ZV_PROGRAM_DIR) + "/zentrivo";
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    // SDL's audio keeps a few bytes to the process's end, which sanitizer builds would
    // count as a leak of the program's.
    std::vector<std::string> settings{"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    for (char** setting = environ; *setting != nullptr; ++setting)
        if (std::string(*setting).rfind("ASAN_OPTIONS=", 0) != 0)
            settings.emplace_back(*setting);
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()),
              0);
    const fs::path lock = runtime / "zentrivo" / "ZentrivoSemaphore.lock";
    for (int i = 0; i < 2500 && !fs::exists(lock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    EXPECT_TRUE(fs::exists(lock)) << "the program took no instance lock";
    kill(child, SIGTERM);
    int status = -1;
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
