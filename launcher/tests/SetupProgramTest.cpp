#include "LauncherTestSupport.h"

#include "launcher/Launcher.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A program folder as the build makes it: the launcher with its installer,
// the game's program file and its content.
class SetupScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(programs / "GamePks" / "Demo");
        for (const char *name : {"setup", "setupkey"})
            fs::copy_file(fs::path(ZV_PROGRAM_DIR) / name, programs / name);
        std::ofstream(programs / "launcher") << "not copied\n";
        std::ofstream(programs / "ZentrScr.MMS") << "scripts\n";
        std::ofstream(programs / "GamePks" / "Demo" / "Pack.MMS") << "pack\n";
        writeRecorder(programs / "zentrivo", sandbox.path() / "record");
    }

    int setup(std::vector<std::string> arguments)
    {
        return runProgram((programs / "setup").string(),
                          {"XDG_DATA_HOME=" + (sandbox.path() / "data").string()}, sandbox.path(),
                          std::move(arguments));
    }
    static std::string installedFolder()
    {
        char folder[installFolderSize];
        return IsProductInstalled(folder) ? folder : "";
    }

    LauncherSandbox sandbox;
    fs::path programs = sandbox.path() / "bin";
};

TEST_F(SetupScriptTest, InstallsTheGameAndWritesTheInstallKey)
{
    fs::path target = sandbox.path() / "Games" / "Zentrivo";
    EXPECT_EQ(setup({target.string()}), 0);
    EXPECT_TRUE(fs::exists(target / "zentrivo"));
    EXPECT_TRUE(fs::exists(target / "ZentrScr.MMS"));
    EXPECT_TRUE(fs::exists(target / "GamePks" / "Demo" / "Pack.MMS"));
    for (const char *own : {"launcher", "setup", "setupkey"})
        EXPECT_FALSE(fs::exists(target / own)) << own;
    EXPECT_EQ(installedFolder(), target.string() + "/");
}

TEST_F(SetupScriptTest, InstallsIntoTheUsersDataFolderByDefault)
{
    EXPECT_EQ(setup({}), 0);
    fs::path target = sandbox.path() / "data" / "zentrivo" / "game";
    EXPECT_TRUE(fs::exists(target / "zentrivo"));
    EXPECT_EQ(installedFolder(), target.string() + "/");
}

TEST_F(SetupScriptTest, WithoutTheGameInstallsNothing)
{
    fs::remove(programs / "zentrivo");
    fs::path target = sandbox.path() / "target";
    EXPECT_EQ(setup({target.string()}), 1);
    EXPECT_FALSE(fs::exists(target / "ZentrScr.MMS"));
    EXPECT_EQ(installedFolder(), "");
}

TEST_F(SetupScriptTest, AFolderTooLongForTheLauncherIsRefused)
{
    fs::path target = sandbox.path() / std::string(200, 'a') / std::string(60, 'b');
    EXPECT_EQ(setup({target.string()}), 1);
    EXPECT_FALSE(fs::exists(target / "zentrivo"));
    EXPECT_EQ(installedFolder(), "");
}

} // namespace
