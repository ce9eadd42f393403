/*
 * Exercises whole-file saves against a real folder: a save either puts the complete new bytes in
 * place or returns an error number and leaves the file alone. Each test builds its own TempFolder,
 * saves, then checks both the content and the exact list of names left, since a stray temporary
 * file counts as a failure. The harder cases plant links and pipes, make the folder immutable,
 * kill a saving child process between writing and replacing, and run saves from several threads at
 * once.
 */
#include "platform/kernel/SafeSave.h"
#include "platform/kernel/WinTypes.h"
#include "platform/kernel/testsupport/ImmutableFlag.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. stat follows
// links, so a link gives its target's mode. A failed stat gives 0, which matches none of the modes
// expected below.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Hidden names are listed too, so a temporary file such as .users.dat.new-pipe shows up here. The
// set makes the directory's order irrelevant.
std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(SafeSave, WhatIsPlantedBesideTheFileIsNeverWrittenThrough) {
    TempFolder folder;
    folder.write("victim", "mine");
    folder.write("data/users.dat", "old");
    // At the name older saves used, at a name of the kind saves use now, and a pipe.
    ASSERT_EQ(symlink((folder / "victim").c_str(), (folder / "data/users.dat.new").c_str()), 0);
    ASSERT_EQ(
        symlink((folder / "victim").c_str(), (folder / "data/.users.dat.new-planted").c_str()), 0);
    // No one reads from this pipe, so a save that opened it for writing in the ordinary blocking
    // way would hang here.
    ASSERT_EQ(mkfifo((folder / "data/.users.dat.new-pipe").c_str(), 0600), 0);

    EXPECT_EQ(SaveWholeThrough(folder / "data/users.dat", "new", 0600), 0);
    EXPECT_EQ(folder.read("victim"), "mine");
    EXPECT_EQ(folder.read("data/users.dat"), "new");
    // symlink_status does not follow links, so this fails if the saved name has itself become a
    // link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "data/users.dat")));
    // The save must clear away all three planted names as well as its own temporary file.
    EXPECT_EQ(entries(folder / "data"), std::set<std::string>{"users.dat"});
}

TEST(SafeSave, TheFileKeepsItsModeAndALinkIsWrittenThrough) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make; // data/users.dat, or none
        std::string file;                            // where the bytes must land
        // Every case saves with 0600, so the 0640 case shows that an existing file's mode wins
        // over the mode passed in.
        mode_t mode;
    } cases[] = {
        {"a new file", [](const TempFolder&) {}, "data/users.dat", 0600},
        {"a private file",
         [](const TempFolder& f) {
             f.write("data/users.dat", "old");
             chmod((f / "data/users.dat").c_str(), 0600);
         },
         "data/users.dat", 0600},
        {"a file the group may read",
         [](const TempFolder& f) {
             f.write("data/users.dat", "old");
             chmod((f / "data/users.dat").c_str(), 0640);
         },
         "data/users.dat", 0640},
        {"a link to the user's own file",
         [](const TempFolder& f) {
             f.write("synced/users.dat", "old");
             chmod((f / "synced/users.dat").c_str(), 0600);
             fs::create_directories(f / "data");
             // The target is resolved from the link's own folder: data/../synced/users.dat.
             symlink("../synced/users.dat", (f / "data/users.dat").c_str());
         },
         "synced/users.dat", 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        fs::create_directories(folder / "data");
        c.make(folder);
        ASSERT_EQ(SaveWholeThrough(folder / "data/users.dat", "new", 0600), 0);
        EXPECT_EQ(folder.read(c.file), "new");
        EXPECT_EQ(modeOf(folder / c.file), c.mode);
        // Only the link case has a different landing file, and there the link must survive instead
        // of being replaced by a regular file.
        EXPECT_EQ(fs::is_symlink(folder / "data/users.dat"), c.file != "data/users.dat");
        // Looks in the folder where the bytes land, which is synced for the link case, so a
        // temporary file left beside the target is caught.
        EXPECT_EQ(entries(folder / fs::path(c.file).parent_path().string()),
                  std::set<std::string>{"users.dat"});
    }
}

// Each is refused with its true cause, before anything is written.
TEST(SafeSave, AFileThatCannotBeWrittenIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        int error;
        bool immutableFolder = false;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, EISDIR},
        {"without write permission (for root too)",
         [](const std::string& path) {
             std::ofstream(path) << "old";
             chmod(path.c_str(), 0444);
         },
         EACCES},
        {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
         ERRNO_NOT_REGULAR_FILE},
        {"in an immutable folder", [](const std::string& path) { std::ofstream(path) << "old"; },
         EPERM, true},
        {"missing, in an immutable folder", [](const std::string&) {}, EPERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "users.dat";
        c.make(path);
        // Taken before the save and without following links. For the missing file its type is
        // not_found, which selects the empty listing expected at the end.
        const fs::file_status before = fs::symlink_status(path);
        std::optional<ImmutableFlag> immutable;
        // The flag is attempted only for cases that ask for it. Being declared after folder,
        // immutable is destroyed first, also when continue leaves the loop body early.
        if (c.immutableFolder && !immutable.emplace(folder.path()).set()) {
            std::printf("skipped %s: the file system or the user keeps no immutable flag\n",
                        c.what);
            continue;
        }
        // The check made ahead of a save and the save itself must agree on the cause.
        EXPECT_EQ(CheckReplaceable(path), c.error);
        EXPECT_EQ(SaveWholeThrough(path, "new", 0600), c.error);
        immutable.reset();
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        EXPECT_EQ(fs::symlink_status(path).permissions(), before.permissions());
        EXPECT_EQ(entries(folder.path()), before.type() == fs::file_type::not_found
                                              ? std::set<std::string>{}
                                              : std::set<std::string>{"users.dat"});
    }
}

// A save that is killed between writing and replacing: the file stays whole, a save beside
// it leaves its temporary file alone while it lives, and the next save once it is dead
// removes it.
TEST(SafeSave, AKilledSaveLeavesTheFileWholeAndItsLeftoverGoesWithTheNextSave) {
    TempFolder folder;
    const std::string path = folder / "users.dat";
    folder.write("users.dat", "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The callback runs once the temporary file is written but before it replaces the target.
        // It sends one byte to the parent and then sleeps, holding the save at that point.
        SaveWhole(path, std::string(1 << 20, 'x'), 0600, [&] {
            if (write(ready[1], "w", 1) != 1)
                _exit(1);
            pause();
        });
        // Reached only if the save returns. _exit keeps the child from running on into the
        // parent's half of the test.
        _exit(2);
    }
    char written = 0;
    // Blocks until the child's byte arrives, so the counts below do not race with its writing.
    ASSERT_EQ(read(ready[0], &written, 1), 1);
    EXPECT_EQ(entries(folder.path()).size(), 2u) << "the child's temporary file";

    // The two names counted after this save are users.dat and the sleeping child's temporary file.
    EXPECT_EQ(SaveWhole(path, "beside", 0600), 0);
    EXPECT_EQ(entries(folder.path()).size(), 2u) << "a live save's file was removed";
    kill(child, SIGKILL);
    // kill only sends the signal; waiting makes sure the child is gone before the next save
    // decides whether its leftover may be removed.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(folder.read("users.dat"), "beside");

    EXPECT_EQ(SaveWhole(path, "next", 0600), 0);
    EXPECT_EQ(folder.read("users.dat"), "next");
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"users.dat"});
    close(ready[0]);
    close(ready[1]);
}

// Each save has a temporary file of its own, so saves at once never take one another's.
TEST(SafeSave, SavesAtOnceEachEndWhole) {
    TempFolder folder;
    const std::string path = folder / "users.dat";
    constexpr int kThreads = 8, kSaves = 25;
    // Each thread counts in its own element, so no lock is needed, and the vector is read only
    // after the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t)
        savers.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i)
                if (SaveWhole(path, std::string(4096, char('a' + t)), 0600) != 0)
                    ++failures[t];
        });
    for (std::thread& saver : savers)
        saver.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    const std::string last = folder.read("users.dat");
    ASSERT_EQ(last.size(), 4096u);
    // Each thread writes a single letter, thread 2 for example 4096 times 'c'. Any thread may be
    // last, but a mix of letters would mean two saves ran into each other.
    EXPECT_EQ(last, std::string(4096, last[0]));
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"users.dat"});
}

TEST(SafeSave, ANewFileIsNeverMadeOverAnything) {
    TempFolder folder;
    folder.write("victim", "mine");
    ASSERT_EQ(symlink((folder / "victim").c_str(), (folder / "copy").c_str()), 0);
    // The link itself counts as something already there, so the call fails with EEXIST instead of
    // following it to victim.
    EXPECT_EQ(WriteNewFile(folder / "copy", "bytes", 0600), EEXIST);
    EXPECT_EQ(folder.read("victim"), "mine");
    EXPECT_EQ(WriteNewFile(folder / "fresh", "bytes", 0600), 0);
    EXPECT_EQ(folder.read("fresh"), "bytes");
}

} // namespace
