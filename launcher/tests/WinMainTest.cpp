/*
 * Drives the launcher's WinMain from start to end, through its locks, the install key, the dialogs
 * and the programs it starts. WinMainTest calls it in this process, with a timer or click queued
 * beforehand that acts from inside the modal loop. RunSetupTest needs a launcher that lives in
 * another folder, so it starts a copy of this test binary, in which the static ChildLauncher takes
 * over before main. Started programs are scripts that leave a record, so a test reads the record
 * or checks that there is none.
 */
#include "LauncherTestSupport.h"

#include "launcher/Launcher.h"
#include "platform/dialog/QtApplication.h"
#include "platform/kernel/InstanceLock.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const notInstalledText = "Zentrivo, Zentrivo is not correctly installed on your "
                                     "computer.\nDo you want to install Zentrivo right now?";
const char* const installerFailedText =
    "There was an error trying to run install. Please contact your vendor.";

int runLauncher() {
    // WinMain takes a pointer to writable characters, so the empty command line is an array and
    // not a literal.
    char noOptions[] = "";
    return WinMain(launcherModule().instance(), nullptr, noOptions, SW_SHOWNORMAL);
}

class WinMainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtApplication::ensure();
        fs::create_directories(game);
    }

    // Runs the launcher in this process; fails when a dialog shows.
    int runExpectingNoDialog() {
        bool shown = false;
        // Queued before the launcher starts, because a modal dialog would block this function. If
        // one shows, its loop fires the timer, which closes it, so the test fails instead of
        // hanging.
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                dialog->close();
            }
        });
        int result = runLauncher();
        // Without a dialog the timer may still be waiting. It must fire now, while the local it
        // refers to exists.
        QApplication::processEvents();
        EXPECT_FALSE(shown);
        return result;
    }

    LauncherSandbox sandbox;
    fs::path game = sandbox.path() / "Game Folder";
    fs::path record = sandbox.path() / "record";
};

TEST_F(WinMainTest, EndsAtOnceWhileAnotherLauncherOrTheGameRuns) {
    sandbox.writeInstallKey((game.string() + "/").c_str(), "1.0");
    writeRecorder(game / "zentrivo", record);
    // Either lock alone must stop the launcher. The key and the game are in place, so the missing
    // record is due to the lock and not to a game that could not be found.
    for (const char* running : {"ZentrivoLauncherSemephore", "ZentrivoSemaphore"}) {
        SCOPED_TRACE(running);
        InstanceLock other(running);
        ASSERT_EQ(other.take(), InstanceLock::Result::Taken);
        EXPECT_EQ(runExpectingNoDialog(), 0);
        EXPECT_TRUE(other.held());
    }
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(WinMainTest, HoldsItsOwnLockButLeavesTheGamesFree) {
    bool ownHeld = false, gameFree = false;
    // Runs while the dialog is up, in the middle of WinMain, which is when the launcher's own lock
    // must be held and the game's must be free to take.
    clickWhenShown("Exit", [&](QWidget&) {
        ownHeld = InstanceLock::isHeld("ZentrivoLauncherSemephore");
        InstanceLock game("ZentrivoSemaphore");
        gameFree = game.take() == InstanceLock::Result::Taken;
    });
    EXPECT_EQ(runLauncher(), 0);
    EXPECT_TRUE(ownHeld);
    EXPECT_TRUE(gameFree);
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoLauncherSemephore"));
}

TEST_F(WinMainTest, PlayStartsTheGameInItsFolderWithoutArguments) {
    sandbox.writeInstallKey((game.string() + "/").c_str(), "1.0");
    // Found without regard to case.
    writeRecorder(game / "ZenTrivo", record);
    ScriptedBoxes boxes;
    // Starts from a different folder, so the game's folder in the first recorded line has to come
    // from the launcher.
    fs::current_path(sandbox.path());
    clickWhenShown("Play");
    EXPECT_EQ(runLauncher(), 0);
    std::vector<std::string> lines = waitForRecord(record);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], game.string());
    EXPECT_EQ(lines[1], (game / "ZenTrivo").string());
    EXPECT_EQ(lines[2], "0");
    EXPECT_TRUE(boxes.shown.empty());
}

// An install key planted in a settings folder others may write in could start any program
// as the game: the launcher names the folder and starts nothing.
TEST_F(WinMainTest, SettingsOthersCouldChangeAreNamedAndNothingStarts) {
    sandbox.writeInstallKey((game.string() + "/").c_str(), "1.0");
    writeRecorder(game / "zentrivo", record);
    const fs::path settings = sandbox.path() / "settings";
    // Opened to others only after the key has been written, so that the launcher is the one to
    // meet the loose mode.
    chmod(settings.c_str(), 0777);
    ScriptedBoxes boxes;
    // The message box goes to the hook and is no modal widget, so it does not count as a dialog
    // here.
    EXPECT_EQ(runExpectingNoDialog(), 0);
    chmod(settings.c_str(), 0700);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The launcher does not use settings that other users could change, so it does not "
              "start. " +
                  settings.string() + ": other users may write in it (mode 0777).");
    EXPECT_EQ(boxes.shown[0].caption, "Launcher");
    EXPECT_FALSE(fs::exists(record));
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoLauncherSemephore"));
}

TEST_F(WinMainTest, ExitStartsNothing) {
    sandbox.writeInstallKey((game.string() + "/").c_str(), "1.0");
    writeRecorder(game / "zentrivo", record);
    ScriptedBoxes boxes;
    clickWhenShown("Exit");
    EXPECT_EQ(runLauncher(), 0);
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WinMainTest, AGameThatCannotStartAsksToInstall) {
    // Without its final "/" the folder and the file name run together.
    sandbox.writeInstallKey(game.string().c_str(), "1.0");
    // The game is really there, so the start fails through the joined path alone: "Game Folder"
    // and "zentrivo" become "Game Folderzentrivo".
    writeRecorder(game / "zentrivo", record);
    ScriptedBoxes boxes({IDNO});
    clickWhenShown("Play");
    EXPECT_EQ(runLauncher(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, notInstalledText);
    EXPECT_EQ(boxes.shown[0].caption, "Zentrivo, Zentrivo");
    EXPECT_EQ(boxes.shown[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_FALSE(fs::exists(record));
}

// The launcher's own folder is that of its program file, so these tests run
// a copy of this test program from a folder of their own, as a child that
// runs the launcher and presses button 1 (see ChildLauncher below).
class RunSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(disc);
        fs::create_directories(elsewhere);
        // The link leads to the running test binary, and copy_file follows it, so the copy is a
        // full program with a folder of its own.
        fs::copy_file("/proc/self/exe", disc / "launcher_tests");
        fs::permissions(disc / "launcher_tests", fs::perms::owner_all);
    }

    // The child inherits the sandbox's settings and lock folders. It starts in elsewhere, which
    // keeps its current folder apart from the one its program file is in.
    int runChild(const std::string& answer) {
        return runProgram(
            (disc / "launcher_tests").string(),
            {"ZV_LAUNCHER_CHILD=" + answer, "ZV_LAUNCHER_CHILD_BOXES=" + boxes.string()},
            elsewhere);
    }
    std::vector<std::string> boxLines() const {
        std::vector<std::string> lines;
        std::ifstream in(boxes);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    LauncherSandbox sandbox;
    fs::path disc = sandbox.path() / "disc";
    fs::path elsewhere = sandbox.path() / "elsewhere";
    fs::path record = sandbox.path() / "record";
    fs::path boxes = sandbox.path() / "boxes";
};

TEST_F(RunSetupTest, InstallRunsSetupFromTheLaunchersOwnFolder) {
    // The upper-case name shows that the installer too is found without regard to case.
    writeRecorder(disc / "SETUP", record);
    EXPECT_EQ(runChild("Install"), 0);
    std::vector<std::string> lines = waitForRecord(record);
    ASSERT_EQ(lines.size(), 3u);
    // Unlike the game, the installer is started in the folder that was current for the launcher.
    EXPECT_EQ(lines[0], elsewhere.string());
    EXPECT_EQ(lines[1], (disc / "SETUP").string());
    EXPECT_EQ(lines[2], "0");
    EXPECT_TRUE(boxLines().empty());
}

TEST_F(RunSetupTest, AMissingInstallerIsReported) {
    // disc holds nothing but the copied test program, so there is no installer to find.
    EXPECT_EQ(runChild("Install"), 0);
    std::vector<std::string> lines = boxLines();
    ASSERT_EQ(lines.size(), 1u);
    // The last field is the box type in decimal: 48 is MB_OK with MB_ICONEXCLAMATION (0x30).
    EXPECT_EQ(lines[0], std::string("Launcher|") + installerFailedText + "|48");
}

TEST_F(RunSetupTest, YesToTheInstallQuestionRunsSetup) {
    fs::create_directories(sandbox.path() / "game");
    // No game is in this folder, so Play fails and leads to the install question, which the child
    // answers with Yes.
    sandbox.writeInstallKey((sandbox.path() / "game").c_str(), "1.0");
    writeRecorder(disc / "setup", record);
    EXPECT_EQ(runChild("Play"), 0);
    std::vector<std::string> lines = waitForRecord(record);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (disc / "setup").string());
    ASSERT_EQ(boxLines().size(), 1u);
    // 19 is the length of the caption with its separator, 8 + 2 + 8 + 1, so the text after it is
    // not compared.
    EXPECT_EQ(boxLines()[0].substr(0, 19), "Zentrivo, Zentrivo|");
}

TEST(LauncherProgram, ASecondLauncherEndsAtOnceWithoutAWindow) {
    for (const char* running : {"ZentrivoLauncherSemephore", "ZentrivoSemaphore"}) {
        SCOPED_TRACE(running);
        // Each round gets a new lock folder, which the child inherits and so sees the lock held
        // here. It is declared before the lock, so the lock goes first at the end of the round.
        LauncherSandbox sandbox;
        InstanceLock other(running);
        ASSERT_EQ(other.take(), InstanceLock::Result::Taken);
        // Were a dialog shown, nobody would answer it and the run would time out.
        EXPECT_EQ(
            runProgram(ZV_PROGRAM_DIR "/launcher", {"QT_QPA_PLATFORM=offscreen"}, sandbox.path()),
            0);
    }
}

// The child of RunSetupTest: runs the launcher, presses the button named in
// ZV_LAUNCHER_CHILD, answers Yes to any question and writes each box as
// "caption|text|type" to ZV_LAUNCHER_CHILD_BOXES; then ends the process.
class ChildLauncher {
  public:
    // Runs during static initialisation. Without the variable it returns at once and the tests run
    // as usual; with it, the process ends here and main is not reached.
    ChildLauncher() {
        const char* button = std::getenv("ZV_LAUNCHER_CHILD");
        if (button == nullptr)
            return;
        QtApplication::ensure();
        // The single IDYES answers the first box; a further one would get its default button.
        ScriptedBoxes boxes({IDYES});
        clickWhenShown(button);
        runLauncher();
        std::ofstream out(std::getenv("ZV_LAUNCHER_CHILD_BOXES"));
        for (const ScriptedBoxes::Box& box : boxes.shown) {
            std::string text = box.text;
            // Line breaks become blanks so that each box stays on one line, which is how boxLines
            // counts them.
            for (char& c : text)
                c = c == '\n' ? ' ' : c;
            out << box.caption << '|' << text << '|' << box.type << '\n';
        }
        // _Exit runs no destructors and flushes no streams, so without this close the lines could
        // be lost.
        out.close();
        std::_Exit(0);
    }
};
ChildLauncher child;

} // namespace
