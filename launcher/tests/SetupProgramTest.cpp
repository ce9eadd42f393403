#include "LauncherTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A program folder as the build makes it: the launcher with its installer,
// the game's program file and its content.
class SetupProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeProgramFolder(programs);
        fs::copy_file(fs::path(ZV_PROGRAM_DIR) / "setup", programs / "setup");
    }

    // Runs the installer as a script would, without a display, so it shows
    // no window and only prints.
    int setup(std::vector<std::string> arguments) {
        return runProgram(
            (programs / "setup").string(),
            {"XDG_DATA_HOME=" + (sandbox.path() / "data").string(), "DISPLAY=", "WAYLAND_DISPLAY="},
            sandbox.path(), std::move(arguments), output, errors);
    }

    LauncherSandbox sandbox;
    // The paths are built from sandbox, so it must stay declared before them.
    fs::path programs = sandbox.path() / "bin";
    fs::path output = sandbox.path() / "output", errors = sandbox.path() / "errors";
};

TEST_F(SetupProgramTest, InstallsTheGameAndWritesTheInstallKey) {
    fs::path target = sandbox.path() / "Games" / "Zentrivo";
    EXPECT_EQ(setup({target.string()}), 0);
    EXPECT_EQ(readText(output), "Zentrivo is installed in " + target.string() + "\n");
    EXPECT_EQ(readText(errors), "");
    EXPECT_TRUE(fs::exists(target / "zentrivo"));
    EXPECT_TRUE(fs::exists(target / "ZentrScr.MMS"));
    EXPECT_TRUE(fs::exists(target / "GamePks" / "Demo" / "Pack.MMS"));
    for (const char* own : {"launcher", "setup"})
        EXPECT_FALSE(fs::exists(target / own)) << own;
    // The key ends in "/" although the argument did not.
    EXPECT_EQ(installedFolder(), target.string() + "/");
}

TEST_F(SetupProgramTest, InstallsIntoTheUsersDataFolderByDefault) {
    EXPECT_EQ(setup({}), 0);
    fs::path target = sandbox.path() / "data" / "zentrivo" / "game";
    EXPECT_TRUE(fs::exists(target / "zentrivo"));
    EXPECT_EQ(installedFolder(), target.string() + "/");
}

TEST_F(SetupProgramTest, WithoutTheGameInstallsNothing) {
    // The other content stays in place, so finding no ZentrScr.MMS in the target shows that
    // nothing was copied before the refusal.
    fs::remove(programs / "zentrivo");
    fs::path target = sandbox.path() / "target";
    EXPECT_EQ(setup({target.string()}), 1);
    EXPECT_EQ(readText(output), "");
    EXPECT_EQ(readText(errors),
              "setup: the game's program file zentrivo is not in " + programs.string() + "\n");
    EXPECT_FALSE(fs::exists(target / "ZentrScr.MMS"));
    EXPECT_EQ(installedFolder(), "");
}

TEST_F(SetupProgramTest, AFolderTooLongForTheLauncherIsRefused) {
    // Two names of 200 and 60 characters each fit the usual limit of 255 for one name; it is the
    // whole path, 261 characters on top of the sandbox's, that is too long.
    fs::path target = sandbox.path() / std::string(200, 'a') / std::string(60, 'b');
    EXPECT_EQ(setup({target.string()}), 1);
    EXPECT_EQ(readText(errors), "setup: the path of " + target.string() + " is too long\n");
    EXPECT_FALSE(fs::exists(target / "zentrivo"));
    EXPECT_EQ(installedFolder(), "");
}

TEST_F(SetupProgramTest, TheFolderItInstallsFromIsRefused) {
    // The detour through ".." makes the text differ from the source folder's, so comparing the
    // strings alone would not find them equal.
    EXPECT_EQ(setup({(sandbox.path() / "bin" / ".." / "bin").string()}), 1);
    EXPECT_EQ(readText(errors),
              "setup: the game cannot be installed into the folder it is installed from\n");
    EXPECT_EQ(installedFolder(), "");
}

} // namespace
