/*
 * Starts small shell scripts through CreateProcessA and checks the process, its current folder,
 * its arguments and the error codes for programs that cannot be started. The fixture writes a
 * recorder script whose output file shows whether and how it ran. Tests that expect a start wait
 * for the child before reading that file; tests that expect a refusal check the last error or that
 * the file does not exist.
 */
#include "platform/kernel/Processes.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CreateProcessTest : public ::testing::Test {
  protected:
    // The record holds two lines, the current folder and then the argument count, so a start
    // without arguments in /a/b gives "/a/b\n0\n".
    void SetUp() override {
        fs::create_directory(folder / "Work Folder");
        // Records its current folder and its argument count.
        writeProgram(folder / "Recorder.sh", "#!/bin/sh\npwd > \"" + (folder / "record").string() +
                                                 "\"\necho \"$#\" >> \"" +
                                                 (folder / "record").string() + "\"\n");
    }
    static void writeProgram(const fs::path& path, const std::string& text, mode_t mode = 0755) {
        // The unnamed stream closes at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
    }
    // Reaps the child and gives its exit code, or -1 if a signal ended it. The record is complete
    // only after this returns.
    static int waitFor(DWORD pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), &status, 0), static_cast<pid_t>(pid));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string record() const { return temporary.read("record"); }
    BOOL start(const std::string& program, const char* currentFolder, PROCESS_INFORMATION& info) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        return CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE,
                              CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr,
                              currentFolder, &startup, &info);
    }

    // Must stay declared before folder, which is initialised from it.
    TempFolder temporary;
    fs::path folder = temporary.path();
};

TEST_F(CreateProcessTest, StartsTheProgramInItsFolderWithoutArguments) {
    PROCESS_INFORMATION info{};
    std::string work = (folder / "Work Folder").string();
    // Named with another case, as a disc's names may be.
    ASSERT_TRUE(start((folder / "RECORDER.SH").string(), work.c_str(), info));
    EXPECT_NE(info.hProcess, nullptr);
    EXPECT_EQ(waitFor(info.dwProcessId), 0);
    EXPECT_EQ(record(), work + "\n0\n");
    EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST_F(CreateProcessTest, WithoutAFolderKeepsTheCallersCurrentFolder) {
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(start((folder / "recorder.sh").string(), nullptr, info));
    EXPECT_EQ(waitFor(info.dwProcessId), 0);
    EXPECT_EQ(record(), fs::current_path().string() + "\n0\n");
    CloseHandle(info.hProcess);
}

TEST_F(CreateProcessTest, ReportsWhatCannotBeStarted) {
    writeProgram(folder / "plain.txt", "not a program\n", 0644);
    // Executable, but without a "#!" line, so the system cannot run it directly; a shell would.
    writeProgram(folder / "noformat", "echo no interpreter line\n", 0755);
    std::string work = (folder / "Work Folder").string();
    std::string notAFolder = (folder / "plain.txt").string();
    struct Case {
        std::string program;
        const char* currentFolder;
        DWORD error;
    };
    // A missing last part and a missing folder on the way give different errors, and a bad current
    // folder has its own, even though the program itself is fine.
    const Case cases[] = {
        {(folder / "missing").string(), nullptr, ERROR_FILE_NOT_FOUND},
        {(folder / "no such folder" / "recorder.sh").string(), nullptr, ERROR_PATH_NOT_FOUND},
        {(folder / "plain.txt").string(), nullptr, ERROR_ACCESS_DENIED},
        {(folder / "recorder.sh").string(), notAFolder.c_str(), ERROR_DIRECTORY},
        {(folder / "Work Folder").string(), nullptr, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PROCESS_INFORMATION info{};
        // Cleared so that an error left by the case before cannot pass for this one.
        SetLastError(0);
        EXPECT_FALSE(start(c.program, c.currentFolder, info));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A file without an interpreter line is not handed to a shell.
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(start((folder / "noformat").string(), nullptr, info));
    EXPECT_FALSE(fs::exists(folder / "record"));
}

TEST_F(CreateProcessTest, NeverParsesACommandLine) {
    char commandLine[] = "recorder.sh; touch injected";
    PROCESS_INFORMATION info{};
    SetLastError(0);
    // The program named here can be started, so the refusal comes from the command line alone. The
    // second call gives the command line without a program and is refused too.
    EXPECT_FALSE(CreateProcessA((folder / "recorder.sh").c_str(), commandLine, nullptr, nullptr,
                                FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, &info));
    EXPECT_FALSE(fs::exists(folder / "record"));
}

} // namespace
