// The whole game on the headless display: started from its demo content, stepped through
// the intro by injected input, with frames read back, and ended through the credits; a
// second copy, missing resource files and the game disc found by its label.
#include "cmake/TestEnvironment.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/ScriptRowsWriter.h"
#include "game/flow/testsupport/GameRunner.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/kernel/testsupport/HeldFileLock.h"
#include "platform/kernel/testsupport/ImmutableFlag.h"
#include "platform/kernel/testsupport/TestProgram.h"
#include "platform/kernel/testsupport/XServer.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace gamerun;

constexpr uint32_t CAST_BAND = 0x3D4FA8;

class GameProgramTest : public GameRunTest {
  protected:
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
};

TEST_F(GameProgramTest, PlaysTheIntroThenQuitsThroughTheCreditsWithExitCodeZero) {
    copyContent(programFolder);
    const int result = runGame([&](HWND window) {
        if (!waitForColour(window, KORVATH, "the first logo"))
            return;
        press(window, KEY_RETURN); // skips both logos
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
            return;
        press(window, KEY_RETURN); // skips to the introduction
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return;
        // The band the cast stands on spans the stage, the robot at its left edge included.
        for (const int32_t x : {1, 638})
            EXPECT_TRUE(near(stagePixel(window, x, 350), CAST_BAND)) << x;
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
    EXPECT_EQ(performers.fonts, 14); // the demo's picture fonts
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
    uint32_t shownFor = 0;
    const int result = runGame([&](HWND window) {
        // Each logo covers the whole stage from its first frame on: nothing shows above it
        // as it slides up into place, the logo before it included.
        for (const uint32_t logo : {KORVATH, PELMORA}) {
            if (!waitForColour(window, logo, "a logo", 5, 470))
                return;
            EXPECT_TRUE(near(stagePixel(window, 5, 5), logo)) << std::hex << logo;
        }
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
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

// Where a lock cannot be taken safely the start says so, then ends as a second copy's does:
// with 0, no window, the users file not touched.
TEST_F(GameProgramTest, ALockThatCannotBeTakenSafelyIsNamedAndTheStartEnds) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<std::string()> named; // the failure, as the box names it
    } cases[] = {
        {"a session lock folder others may use",
         [&] {
             fs::create_directory(runtime / "zentrivo");
             chmod((runtime / "zentrivo").c_str(), 0755);
         },
         [&] { return (runtime / "zentrivo").string() + ": other users may use it (mode 0755)"; }},
        {"a folder where the lock beside the users file should be",
         [&] { fs::create_directory(data / "ZentrivoSemaphore.lock"); },
         [&] { return (data / "ZentrivoSemaphore.lock").string() + ": it is a folder"; }},
        {"a link where the lock beside the users file should be",
         [&] { fs::create_symlink(data / "elsewhere", data / "ZentrivoSemaphore.lock"); },
         [&] { return (data / "ZentrivoSemaphore.lock").string() + ": it is a symbolic link"; }},
        {"a data folder others may write", [&] { chmod(data.c_str(), 0777); },
         [&] { return data.string() + ": other users may write in it (mode 0777)"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(runtime / "zentrivo");
        fs::remove_all(data / "ZentrivoSemaphore.lock");
        chmod(data.c_str(), 0700);
        c.make();
        const std::size_t before = boxes.shown().size();
        EXPECT_EQ(ZentrivoMain(), 0);
        const std::vector<std::string> shown = boxes.shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back(),
                  "Zentrivo cannot make sure that no other copy of it is running with "
                  "the same players, so it does not start. " +
                      c.named() + ".");
        EXPECT_FALSE(fs::exists(data / "ZentrUsr.dat"));
    }
    chmod(data.c_str(), 0700);
}

// Others may write in the settings folder, where HKCU.reg is another user's link to a file
// of the player's: the start names the folder and ends; the file stays as it was, and
// nothing is left beside it.
TEST_F(GameProgramTest, ASettingsFolderOthersCouldChangeIsNamedAndTheStartEnds) {
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's link can only be made by root";
    copyContent(programFolder);
    const fs::path config = data / "config";
    const fs::path own = data / "own";
    fs::create_directories(config);
    fs::create_directories(own);
    std::ofstream(own / "notes.txt") << "the player's own";
    fs::create_symlink(own / "notes.txt", config / "HKCU.reg");
    ASSERT_EQ(lchown((config / "HKCU.reg").c_str(), 65534, 65534), 0);
    chmod(config.c_str(), 0777);
    const char* before = std::getenv("ZENTRIVO_CONFIG");
    const std::string kept = before != nullptr ? before : "";
    setenv("ZENTRIVO_CONFIG", config.c_str(), 1);
    const int result = ZentrivoMain();
    setenv("ZENTRIVO_CONFIG", kept.c_str(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.shown(), std::vector<std::string>{
                                 "Zentrivo does not use settings that other users could change, "
                                 "so it does not start. " +
                                 config.string() + ": other users may write in it (mode 0777)."});
    std::ifstream in(own / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(data / "ZentrUsr.dat"));
}

// Another program keeps the settings locked: the start waits for it a few seconds, then
// names the file and goes on.
TEST_F(GameProgramTest, SettingsAnotherProgramHoldsAreNamedAndTheGameGoesOn) {
    copyContent(programFolder);
    const fs::path config = data / "config";
    fs::create_directory(config);
    const std::string hive = (config / "HKCU.reg").string();
    const char* before = std::getenv("ZENTRIVO_CONFIG");
    const std::optional<std::string> kept =
        before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    setenv("ZENTRIVO_CONFIG", config.c_str(), 1);
    HeldFileLock held(hive + ".lock");
    ASSERT_TRUE(held.held());
    const int result = runGame([&](HWND window) {
        if (waitForColour(window, SPLASH_SKY, "the splash"))
            TheApplication::get()->quit();
    });
    if (kept)
        setenv("ZENTRIVO_CONFIG", kept->c_str(), 1);
    else
        unsetenv("ZENTRIVO_CONFIG");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(boxes.shown(),
              std::vector<std::string>{"Zentrivo could not save its settings in " + hive + ": " +
                                       hive + ".lock is held by another program."});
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
    IntroPerformers::install(nullptr);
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

// Starts the built program on the headless display (or the settings given) with this test's
// folders, its standard error going to the file; through the program given first, if any.
TestProgram startBuiltProgram(const fs::path& errors, std::vector<std::string> settings = {},
                              std::vector<std::string> through = {}) {
    ProgramStart start;
    start.arguments = std::move(through);
    start.arguments.push_back(std::string(ZV_PROGRAM_DIR) + "/zentrivo");
    start.environment = std::move(settings);
    ProgramStreams streams;
    streams.output.kind = ProgramSink::Inherited;
    streams.errors = {ProgramSink::File, errors.string()};
    return TestProgram(start, streams);
}

// Within what this build's tests may take, however slowly the program starts and ends.
std::chrono::steady_clock::time_point programDeadline() {
    return std::chrono::steady_clock::now() + testenv::TIME_LIMIT * 3 / 4;
}

// How the program ended, by the deadline; ended by force after it.
ProgramResult waitForEnd(TestProgram& program, std::chrono::steady_clock::time_point deadline) {
    ProgramResult end = program.finish(deadline - std::chrono::steady_clock::now());
    if (end.outcome == ProgramResult::Outcome::TimedOut)
        ADD_FAILURE() << "the program did not end";
    return end;
}

// The built program ends the normal way on SIGTERM, with exit code 0, at whatever point
// of its start the signal comes.
TEST_F(GameProgramTest, TheProgramEndsNormallyOnSigterm) {
    volumes->mounted.clear(); // the program finds its own files and packs
    const auto deadline = programDeadline();
    TestProgram program = startBuiltProgram(data / "errors.txt");
    ASSERT_EQ(program.error(), 0);
    const fs::path lock = runtime / "zentrivo" / "ZentrivoSemaphore.lock";
    EXPECT_TRUE(program.waitUntil([&] { return fs::exists(lock); },
                                  deadline - std::chrono::steady_clock::now()))
        << "the program took no instance lock";
    program.signal(SIGTERM);
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0);
}

// A runtime folder named that does not exist: the locks go to the private folder in the
// temporary folder, standard error says so, and the game starts.
TEST_F(GameProgramTest, AMissingRuntimeFolderFallsBackToThePrivateTemporaryFolder) {
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    const fs::path missing = runtime / "gone";
    const fs::path fallback = runtime / ("zentrivo-" + std::to_string(geteuid()));
    const fs::path config = data / "config";
    TestProgram program = startBuiltProgram(
        data / "errors.txt", {"XDG_RUNTIME_DIR=" + missing.string(), "TMPDIR=" + runtime.string(),
                              "ZENTRIVO_CONFIG=" + config.string()});
    ASSERT_EQ(program.error(), 0);
    // Its paths are in its settings once it has started.
    EXPECT_TRUE(program.waitUntil([&] { return fs::exists(config / "HKCU.reg"); },
                                  deadline - std::chrono::steady_clock::now()))
        << "the program did not start";
    EXPECT_TRUE(fs::exists(fallback / "ZentrivoSemaphore.lock"));
    program.signal(SIGTERM);
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0);
    std::ifstream in(data / "errors.txt");
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(said.find(missing.string() +
                        " (XDG_RUNTIME_DIR): No such file or directory; the locks are kept in " +
                        fallback.string() + " instead\n"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(missing));
}

// SIGTERM while the start waits for settings another program holds ends it at once: not
// after the wait, which would name the file held.
TEST_F(GameProgramTest, SigtermWhileTheSettingsAreHeldEndsTheProgramAtOnce) {
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    const fs::path config = data / "config";
    fs::create_directory(config);
    HeldFileLock held((config / "HKCU.reg.lock").string());
    ASSERT_TRUE(held.held());
    TestProgram program =
        startBuiltProgram(data / "errors.txt", {"ZENTRIVO_CONFIG=" + config.string()});
    ASSERT_EQ(program.error(), 0);
    EXPECT_TRUE(program.waitUntil([&] { return fs::exists(runtime / "zentrivo"); },
                                  deadline - std::chrono::steady_clock::now()))
        << "the program took no instance lock";
    program.signal(SIGTERM); // before its wait or during it, alike
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0);
    std::ifstream in(data / "errors.txt");
    const std::string errors{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(errors.find("could not save its settings"), std::string::npos) << errors;
}

// Two logins (or a remote session) each have a session lock folder of their own; the lock
// beside the users file still keeps a second copy from playing on the same players, whose
// last save would win.
TEST_F(GameProgramTest, ASecondCopyInAnotherSessionOnTheSameDataEndsAtOnce) {
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    TestProgram first = startBuiltProgram(data / "errors.txt");
    ASSERT_EQ(first.error(), 0);
    EXPECT_TRUE(first.waitUntil([&] { return fs::exists(data / "ZentrivoSemaphore.lock"); },
                                deadline - std::chrono::steady_clock::now()))
        << "the first copy took no lock beside the users file";
    const fs::path otherSession = runtime / "other";
    fs::create_directory(otherSession);
    fs::permissions(otherSession, fs::perms::owner_all);
    TestProgram second =
        startBuiltProgram(data / "second.txt", {"XDG_RUNTIME_DIR=" + otherSession.string()});
    ProgramResult secondEnd = waitForEnd(second, deadline);
    ASSERT_EQ(secondEnd.outcome, ProgramResult::Outcome::Exited);
    EXPECT_EQ(secondEnd.code, 0);
    EXPECT_EQ(fs::file_size(data / "second.txt"), 0u) << "the second copy said something";
    EXPECT_TRUE(fs::exists(otherSession / "zentrivo" / "ZentrivoSemaphore.lock"))
        << "the second copy's own session lock was free";
    EXPECT_FALSE(first.ended(std::chrono::milliseconds(0))) << "the first copy ended";
    first.signal(SIGTERM);
    ProgramResult firstEnd = waitForEnd(first, deadline);
    ASSERT_EQ(firstEnd.outcome, ProgramResult::Outcome::Exited);
    EXPECT_EQ(firstEnd.code, 0);
}

// On a real X display SDL opens the desktop's bus, whose library keeps a buffer to the end:
// the sanitizer build still ends with 0, and a leak of ours would still fail it.
TEST_F(GameProgramTest, TheProgramOnAnXDisplayEndsNormallyOnSigterm) {
    XServer x;
    if (x.display().empty())
        GTEST_SKIP() << "no Xvfb to start";
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    const fs::path config = data / "config";
    TestProgram program =
        startBuiltProgram(data / "errors.txt", {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                                "ZENTRIVO_CONFIG=" + config.string()});
    ASSERT_EQ(program.error(), 0);
    // Its paths are in its settings once it has started; the display opens right after.
    EXPECT_TRUE(program.waitUntil([&] { return fs::exists(config / "HKCU.reg"); },
                                  deadline - std::chrono::steady_clock::now()))
        << "the program did not start";
    program.signal(SIGTERM);
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    std::ifstream in(data / "errors.txt");
    EXPECT_EQ(end.code, 0) << std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the program shows a message box: SDL shows it from a forked copy of the program,
// where other children run programs of their own.
bool showsABox(int processId) {
    const fs::path process = fs::path("/proc") / std::to_string(processId);
    std::error_code error;
    const fs::path program = fs::read_symlink(process / "exe", error);
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
        std::ifstream children(task.path() / "children");
        for (int child = 0; children >> child;)
            if (fs::read_symlink(fs::path("/proc") / std::to_string(child) / "exe", error) ==
                program)
                return true;
    }
    return false;
}

// SIGTERM while a box is up (here the one that names settings another program holds)
// closes the box, and the program ends the normal way: the users file is written, exit 0.
TEST_F(GameProgramTest, SigtermWhileABoxIsUpClosesItAndEndsTheProgramTheNormalWay) {
    XServer x("1024x768x24");
    if (x.display().empty())
        GTEST_SKIP() << "no Xvfb to start";
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    const fs::path config = data / "config";
    fs::create_directory(config);
    HeldFileLock held((config / "HKCU.reg.lock").string());
    ASSERT_TRUE(held.held());
    TestProgram program =
        startBuiltProgram(data / "errors.txt", {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                                "ZENTRIVO_CONFIG=" + config.string()});
    ASSERT_EQ(program.error(), 0);
    // Standard error has the box's text just before it shows.
    const auto said = [&] {
        std::ifstream in(data / "errors.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(program.waitUntil(
        [&] {
            return said().find("could not save its settings") != std::string::npos &&
                   showsABox(program.processId());
        },
        deadline - std::chrono::steady_clock::now()))
        << "no box was shown";
    EXPECT_FALSE(fs::exists(data / "ZentrUsr.dat"));
    program.signal(SIGTERM);
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0) << said();
    EXPECT_TRUE(fs::exists(data / "ZentrUsr.dat"));
}

// The left and right ends of what the screen shows; none on a black screen.
std::optional<std::pair<int, int>> shownColumns(const XServer::Screen& screen) {
    std::optional<std::pair<int, int>> ends;
    for (std::size_t at = 0; at < screen.pixels.size(); ++at) {
        if (screen.pixels[at] == 0)
            continue;
        const int x = int(at % std::size_t(screen.width));
        ends =
            ends ? std::pair(std::min(ends->first, x), std::max(ends->second, x)) : std::pair(x, x);
    }
    return ends;
}

// A long reason (a refused settings folder) on a 1024-pixel screen: the box's lines are
// wrapped, so the whole box is on the screen with a margin on either side.
TEST_F(GameProgramTest, AMessageBoxFitsA1024PixelScreen) {
    const fs::path screen = data / "screen";
    fs::create_directory(screen);
    XServer x("1024x768x24", screen.string());
    if (x.display().empty())
        GTEST_SKIP() << "no Xvfb to start";
    volumes->mounted.clear();
    const auto deadline = programDeadline();
    const fs::path config = data / "config";
    fs::create_directory(config);
    chmod(config.c_str(), 0777);
    TestProgram program =
        startBuiltProgram(data / "errors.txt", {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                                "ZENTRIVO_CONFIG=" + config.string()});
    ASSERT_EQ(program.error(), 0);
    std::optional<std::pair<int, int>> box;
    EXPECT_TRUE(program.waitUntil(
        [&] {
            box = showsABox(program.processId()) ? shownColumns(x.screen()) : std::nullopt;
            return box.has_value();
        },
        deadline - std::chrono::steady_clock::now()))
        << "no box was shown";
    program.signal(SIGTERM);
    ProgramResult end = waitForEnd(program, deadline);
    ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0);
    ASSERT_TRUE(box);
    constexpr int margin = 64;
    EXPECT_GE(box->first, margin);
    EXPECT_LE(box->second, 1024 - margin);
}

// A users file that does not read, or could not be saved at the end, ends the headless
// program at the start with DISK_IO_ERROR, which names the file and the true reason on
// standard error; the file stays as it was, and nothing played is lost to a failed save.
TEST_F(GameProgramTest, AUsersFileThatCannotBeUsedEndsTheStartNamingItOnStandardError) {
    volumes->mounted.clear();
    const fs::path users = data / "ZentrUsr.dat";
    const std::string cut = "\xff\xff not a users file";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
        std::function<bool()> kept; // the file is as it was
    } cases[] = {
        {"a damaged file", [&] { std::ofstream(users, std::ios::binary) << cut; },
         "The data is not in the expected format.",
         [&] {
             std::ifstream in(users, std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(in), {}) == cut;
         }},
        {"a folder",
         [&] {
             fs::remove(users);
             fs::create_directory(users);
         },
         "It is a folder, not a file.",
         [&] { return fs::is_directory(users) && fs::is_empty(users); }},
        {"a named pipe",
         [&] {
             fs::remove_all(users);
             mkfifo(users.c_str(), 0600);
         },
         "It is not a regular file.", [&] { return fs::is_fifo(users); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        TestProgram program = startBuiltProgram(data / "errors.txt");
        ASSERT_EQ(program.error(), 0);
        ProgramResult end = waitForEnd(program, programDeadline());
        ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
        EXPECT_EQ(end.code, 1);
        std::ifstream in(data / "errors.txt");
        const std::string errors{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        EXPECT_NE(
            errors.find("Unable to load or save data to disk. Please reinstall ZENTRIVO.\n\n" +
                        users.string() + ": " + c.reason + "\n"),
            std::string::npos)
            << errors;
        EXPECT_TRUE(c.kept());
    }
}

// The program started so that it sees the folder read-only: in a mount namespace of its
// own, where a read-only view of the folder covers it. Empty where no namespace can be made
// (the test does not run as root).
std::vector<std::string> seeingReadOnly(const fs::path& folder) {
    ProgramStart probe;
    probe.arguments = {"unshare", "--mount", "true"};
    ProgramStreams quiet;
    quiet.errors.kind = ProgramSink::Discarded;
    ProgramResult made = RunProgram(probe, quiet, std::chrono::seconds(10), nullptr);
    if (made.outcome != ProgramResult::Outcome::Exited || made.code != 0)
        return {};
    return {"unshare", "--mount",      "--",
            "sh",      "-c",           "mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"",
            "sh",      folder.string()};
}

// A data folder where no file can be made cannot keep the players: the start ends as for a
// users file that cannot be saved, naming the file and the true reason, not as for a lock
// that is not safe.
TEST_F(GameProgramTest, ADataFolderWhereNothingCanBeMadeEndsTheStartWithTheTrueReason) {
    volumes->mounted.clear();
    const fs::path errors = runtime / "errors.txt";
    const fs::path lock = data / "ZentrivoSemaphore.lock";
    const auto refused = [&](TestProgram program, const std::string& reason) {
        ProgramResult end = waitForEnd(program, programDeadline());
        ASSERT_EQ(end.outcome, ProgramResult::Outcome::Exited) << "ended by signal " << end.code;
        EXPECT_EQ(end.code, 1);
        std::ifstream in(errors);
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(said.find("Unable to load or save data to disk. Please reinstall ZENTRIVO.\n\n" +
                            lock.string() + ": " + reason + "\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("no other copy"), std::string::npos) << said;
    };
    {
        SCOPED_TRACE("an immutable folder");
        ImmutableFlag immutable(data.string());
        if (immutable.set())
            refused(startBuiltProgram(errors), "Operation not permitted.");
        else
            std::printf("skipped the immutable folder: this file system or user keeps no flag\n");
    }
    SCOPED_TRACE("a folder on a read-only file system");
    if (std::vector<std::string> through = seeingReadOnly(data); !through.empty())
        refused(startBuiltProgram(errors, {}, through), "Read-only file system.");
    else
        std::printf("skipped the read-only folder: no mount namespace can be made here\n");
}

} // namespace
