/*
 * Tests the process-wide error state: which error is kept, how a silence on one thread withholds
 * that thread's errors, and how a stored error becomes text. The setters return false whether or
 * not they stored anything, so the tests read the state back to see what happened. Each test
 * starts and ends with a cleared state, because a stored error blocks the later ones.
 */
#include "cmake/TestEnvironment.h"
#include "framework/af/AFErrorState.h"

#include "framework/al/ALUserThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class AFErrorStateTest : public testing::Test {
  protected:
    void SetUp() override { AFClearError(); }
    void TearDown() override { AFClearError(); }
};

// Four errors of different kinds are set in a row, and code, folder, name and system number must
// all still be those of the first. After a clear the next error is accepted again.
TEST_F(AFErrorStateTest, FirstErrorWins) {
    EXPECT_FALSE(AFSetError(MME_SCRIPT_FILE_NOT_FOUND, UUPath("/games/"), "a.mms", 0));
    EXPECT_FALSE(AFSetError(DISK_IO_ERROR, UUPath("/other/"), "users", 5));
    EXPECT_FALSE(AFSetFailureWithoutError());
    EXPECT_FALSE(AFSetUserError("Insert the disc", UUPath(), "", 0));
    AFErrorState s = AFGetErrorState();
    EXPECT_EQ(s.code, MME_SCRIPT_FILE_NOT_FOUND);
    EXPECT_STREQ(s.folder.text(), "/games/");
    EXPECT_STREQ(s.name, "a.mms");
    EXPECT_EQ(s.systemError, 0u);

    AFClearError();
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    AFSetError(DISK_IO_ERROR, UUPath(), "users", 5);
    EXPECT_EQ(AFGetErrorCode(), DISK_IO_ERROR);
    EXPECT_EQ(AFGetErrorState().systemError, 5u);
}

TEST_F(AFErrorStateTest, ASilenceKeepsItsThreadsErrorsOutOfTheState) {
    {
        AFErrorSilence outer;
        { AFErrorSilence inner; }
        // The inner silence has already ended, so this shows that silences nest and the outer one
        // still holds.
        EXPECT_FALSE(AFSetError(DISK_IO_ERROR, UUPath(), "users", 0));
        EXPECT_FALSE(AFSetUserError("Insert the disc", UUPath(), "", 0));
        // Another thread's error is stored as ever.
        std::thread other([] { AFSetError(NO_GAME_PACKS, UUPath(), "", 0); });
        // Joined before the state is read, so the other thread's error is certain to have been
        // set.
        other.join();
        EXPECT_EQ(AFGetErrorCode(), NO_GAME_PACKS);
        // Removes the other thread's error, so that the check after the block can show that the
        // withheld ones do not appear once the silence ends.
        AFClearError();
    }
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    AFSetError(DISK_IO_ERROR, UUPath(), "users", 0);
    EXPECT_EQ(AFGetErrorCode(), DISK_IO_ERROR);
}

// Folder, name and system number are all derived from the code, so a state mixed from two threads
// would contradict itself. Either thread may win.
TEST_F(AFErrorStateTest, RacingThreadsLeaveOneWholeError) {
    class Setter : public ALUserThread {
      public:
        explicit Setter(int32_t c) : code(c) {}
        void run() override {
            std::string name = "file" + std::to_string(code);
            std::string folder = "/folder" + std::to_string(code) + "/";
            AFSetError(code, UUPath(folder.c_str()), name.c_str(), static_cast<uint32_t>(code));
        }
        int32_t code;
    };
    // The race is run 20 times, as a single round could easily pass by luck of timing.
    for (int round = 0; round < 20; ++round) {
        AFClearError();
        Setter a(MME_PICTURE_RESOURCE_FILE_BAD_READ), b(MME_SOUND_RESOURCE_FILE_BAD_READ);
        a.resume();
        b.resume();
        // Both threads must have ended before the state is read and the setters are destroyed.
        a.waitForEnd();
        b.waitForEnd();
        AFErrorState s = AFGetErrorState();
        std::string code = std::to_string(s.code);
        EXPECT_EQ(std::string(s.name), "file" + code);
        EXPECT_EQ(std::string(s.folder.text()), "/folder" + code + "/");
        EXPECT_EQ(s.systemError, static_cast<uint32_t>(s.code));
    }
}

TEST_F(AFErrorStateTest, FormatsTheFileIntoTheTemplate) {
    // The temporary directory exists, which the case that expects a full path depends on.
    std::string temp = std::filesystem::temp_directory_path().string() + "/";
    struct Case {
        int32_t code;
        UUPath folder;
        const char* name;
        std::string expected;
    };
    // An empty name is shown as <unknown file>, and a template without a place for the file
    // ignores the name it is given.
    const Case cases[] = {
        {MME_SCRIPT_FILE_NOT_FOUND, UUPath(), "a.mms", "Cannot find script file 'a.mms'."},
        {MME_SCRIPT_FILE_NOT_FOUND, UUPath(), "", "Cannot find script file '<unknown file>'."},
        {MME_PICTURE_RESOURCE_FILE_BAD_CHECKSUM, UUPath(temp.c_str()), "p.mmp",
         "Bad checksum in picture resource file '" + temp + "p.mmp'."},
        // A folder that does not exist cannot be joined: the name alone stands for the file.
        {MME_SOUND_RESOURCE_FILE_BAD_SEEK, UUPath("/no/such/folder/"), "s.mma",
         "Seek error on sound resource file 's.mma'."},
        {NO_GAME_PACKS, UUPath(), "x", "Unable to find game packs. Please reinstall ZENTRIVO."},
        // Names are never taken as format directives.
        {MME_SCRIPT_FILE_BAD_READ, UUPath(), "%s%n%x", "Error reading script file '%s%n%x'."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AFFormatErrorMessage(c.code, c.folder, c.name), c.expected);
}

TEST_F(AFErrorStateTest, UserMessageIsATemplateButNeverAFormat) {
    // Only the first %s is replaced. The doubled percent sign and the %d come out as written,
    // which a printf-style call would have changed.
    AFSetUserError("Disc %s missing, 100%% sure %d", UUPath(), "ZENTRIVO", 0);
    EXPECT_STREQ(AFFormatErrorMessage(AFE_USER_ERROR, UUPath(), "ZENTRIVO"),
                 "Disc ZENTRIVO missing, 100%% sure %d");
}

// Five components of 200 characters make a path of more than 1000, while each stays within the
// usual limit for one file name. The folders are really created, because a missing folder also
// falls back to the name and would hide what is tested here.
TEST_F(AFErrorStateTest, OverlongFullPathFallsBackToTheName) {
    std::filesystem::path deep = testenv::home() + "/aferrorstate";
    std::string component(200, 'd');
    for (int i = 0; i < 5; ++i)
        deep /= component;
    std::filesystem::create_directories(deep);
    UUPath folder((deep.string() + "/").c_str());
    // Shows that the long folder was accepted, so the fallback below is not that of an empty
    // folder.
    ASSERT_TRUE(folder.isSet());
    EXPECT_STREQ(AFFormatErrorMessage(MME_SCRIPT_FILE_BAD_HEADER, folder, "z.mms"),
                 "Bad header in script file 'z.mms'.");
    std::filesystem::remove_all(testenv::home() + "/aferrorstate");
}

TEST_F(AFErrorStateTest, SystemErrorTexts) {
    EXPECT_STREQ(AFSystemErrorText(0), "");
    EXPECT_STRNE(AFSystemErrorText(2), "");
    // A known number must be answered by the system's text and not by the fallback, which the
    // made-up number below does get.
    EXPECT_STRNE(AFSystemErrorText(2), "Unknown system error.");
    EXPECT_STREQ(AFSystemErrorText(0xDEADBEEF), "Unknown system error.");
    // The streams' own numbers are system error numbers, not errno values.
    for (uint32_t number : {11u, 29u, 38u}) {
        // Each number must give a text that differs from the C library's text for the same value.
        EXPECT_STRNE(AFSystemErrorText(number), std::strerror(static_cast<int>(number)));
        EXPECT_STRNE(AFSystemErrorText(number), "Unknown system error.");
    }
}

} // namespace
