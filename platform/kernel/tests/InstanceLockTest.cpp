/*
 * Exercises a named lock that one holder at a time can have, by making real processes, lock files
 * and folders and comparing the outcome of take() with what the static probe isHeld() reports.
 * CreateSemaphoreA is tested beside it because both work on the same lock names. The fixture
 * points XDG_RUNTIME_DIR at a temporary folder, so lock files land in its "zentrivo" subfolder
 * unless a test gives InstanceLock a folder itself. The last test stands outside the fixture
 * because it needs that variable unset or wrong.
 */
#include "platform/kernel/InstanceLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InstanceLocks : public testing::Test {
  protected:
    void SetUp() override {
        // The mode is set outright, so the tests do not depend on the mode TempFolder or the umask
        // gave the folder.
        chmod(runtime.path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    TempFolder runtime;
};

TEST_F(InstanceLocks, ChildHolderIsSeenByTheProbeAndFreedWhenItDies) {
    // The child reports through this pipe once it has tried the lock, so the parent does not probe
    // before there is a holder.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock("ZentrivoSemaphore");
        char taken = lock.take() == InstanceLock::Result::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1)
            _exit(1);
        // The child holds the lock for about 10 seconds (1000 waits of 10 ms) and then ends by
        // itself, so a parent that stops at a failed assertion leaves no process behind for good.
        for (int i = 0; i < 1000; ++i)
            usleep(10000);
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');

    EXPECT_TRUE(InstanceLock::isHeld("ZentrivoSemaphore"));
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoLauncherSemephore"));
    InstanceLock mine("ZentrivoSemaphore");
    // A refused take() leaves the object usable: the same object tries again below, once the child
    // is dead.
    EXPECT_EQ(mine.take(), InstanceLock::Result::HeldElsewhere);

    // SIGKILL cannot be caught, so no code of the child releases the lock; it has to go with the
    // process. Waiting for the child makes sure it is gone before the next probe.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoSemaphore"));
    EXPECT_EQ(mine.take(), InstanceLock::Result::Taken);
    EXPECT_TRUE(InstanceLock::isHeld("ZentrivoSemaphore"))
        << "the probe also sees a holder in its own process";
    mine.release();
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoSemaphore"));
    close(ready[0]);
    close(ready[1]);
}

TEST_F(InstanceLocks, ProbingTakesNothing) {
    InstanceLock first("Game");
    // Making the object takes nothing yet, and the probe must leave the lock free as well, or the
    // take() on the next line would fail.
    EXPECT_FALSE(InstanceLock::isHeld("Game"));
    EXPECT_EQ(first.take(), InstanceLock::Result::Taken);
    EXPECT_TRUE(InstanceLock::isHeld("Game"));
    // The holder is the object, not the process: a second object in the same process is refused
    // too.
    InstanceLock second("Game");
    EXPECT_EQ(second.take(), InstanceLock::Result::HeldElsewhere);
}

TEST_F(InstanceLocks, SemaphoreNameReportsAnExistingHolder) {
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, "ZentrivoSemaphore");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // A name already in use still gives a valid handle; the last error alone tells the caller that
    // another holder exists.
    HANDLE second = CreateSemaphoreA(nullptr, 0, 1, "ZentrivoSemaphore");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    EXPECT_TRUE(InstanceLock::isHeld("ZentrivoSemaphore"))
        << "closing the second handle keeps the first's lock";
    CloseHandle(first);
    EXPECT_FALSE(InstanceLock::isHeld("ZentrivoSemaphore"));
}

TEST_F(InstanceLocks, NamesStayInsideTheLockFolder) {
    InstanceLock lock("../../escape/x");
    ASSERT_EQ(lock.take(), InstanceLock::Result::Taken);
    struct stat info;
    // Dots and slashes in the name become %2E and %2F, so "../../escape/x" turns into one file
    // name in the lock folder instead of a path that climbs out of it.
    EXPECT_EQ(stat((runtime / "zentrivo/%2E%2E%2F%2E%2E%2Fescape%2Fx.lock").c_str(), &info), 0);
}

// What someone else could have made of the lock folder: no lock is taken, and the failure
// names the place and the reason.
TEST_F(InstanceLocks, ALockThatCannotBeTakenSafelyIsRefusedWithTheReason) {
    // The expected failure text is put together as runtime folder, place, colon and reason, so
    // place also says whether the folder or the lock file is blamed.
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make; // the session's lock folder
        std::string place;                                   // below runtime
        const char* reason;
    } cases[] = {
        {"a folder others may use",
         [](const std::string& folder) {
             mkdir(folder.c_str(), 0755);
             // mkdir's mode is reduced by the umask; chmod makes it exactly 0755, which the
             // expected reason quotes.
             chmod(folder.c_str(), 0755);
         },
         "zentrivo", "other users may use it (mode 0755)"},
        {"a link for the folder",
         [](const std::string& folder) {
             // The target is a private folder that would do by itself, so the link is the one
             // ground for refusal.
             mkdir((folder + "-elsewhere").c_str(), 0700);
             symlink((folder + "-elsewhere").c_str(), folder.c_str());
         },
         "zentrivo", "it is a symbolic link"},
        {"a folder where the lock should be",
         [](const std::string& folder) {
             mkdir(folder.c_str(), 0700);
             mkdir((folder + "/Game.lock").c_str(), 0700);
         },
         "zentrivo/Game.lock", "it is a folder"},
        {"a link where the lock should be",
         [](const std::string& folder) {
             mkdir(folder.c_str(), 0700);
             // /dev/null exists and can be opened, so following the link would not fail by itself.
             symlink("/dev/null", (folder + "/Game.lock").c_str());
         },
         "zentrivo/Game.lock", "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a link itself and not its target, so the folder beside it needs its
        // own removal before the next case.
        std::filesystem::remove_all(runtime / "zentrivo");
        std::filesystem::remove_all(runtime / "zentrivo-elsewhere");
        c.make(runtime / "zentrivo");
        InstanceLock lock("Game");
        EXPECT_EQ(lock.take(), InstanceLock::Result::Failed);
        EXPECT_EQ(lock.failure(), runtime / c.place + ": " + c.reason);
        EXPECT_EQ(InstanceLock::lastFailure(), lock.failure());
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 1, "Game"), nullptr);
    }
}

// A lock in a folder of the program's choosing (the game's data folder): any folder of the
// user's that nobody else may write, reached through a link or not.
TEST_F(InstanceLocks, ALockInAFolderGivenNeedsAFolderOnlyItsOwnerMayWrite) {
    TempFolder data;
    chmod(data.path().c_str(), 0755);
    // The first lock goes through this link and the second names the folder directly; both reach
    // the same Game.lock, so the second is refused.
    symlink(data.path().c_str(), (runtime / "linked").c_str());
    InstanceLock first("Game", runtime / "linked");
    EXPECT_EQ(first.take(), InstanceLock::Result::Taken);
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "Game.lock"));
    InstanceLock second("Game", data.path());
    EXPECT_EQ(second.take(), InstanceLock::Result::HeldElsewhere);
    // Freed first, so that the failure below can come from the folder's mode and not from a
    // holder.
    first.release();

    // Reading by others (0755) was accepted above; the group's write permission is what turns the
    // folder down.
    chmod(data.path().c_str(), 0775);
    InstanceLock shared("Game", data.path());
    EXPECT_EQ(shared.take(), InstanceLock::Result::Failed);
    EXPECT_EQ(shared.failure(), data.path() + ": other users may write in it (mode 0775)");
}

// Without a runtime folder, and with one named that does not exist (said once on standard
// error, as the base-directory rules ask).
TEST(InstanceLockFolder, FallsBackToAPrivateFolderInTheTemporaryFolder) {
    const std::string session =
        std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    TempFolder temporary;
    const std::string fallback = temporary / ("zentrivo-" + std::to_string(geteuid()));
    setenv("TMPDIR", temporary.path().c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    testing::internal::CaptureStderr();
    EXPECT_EQ(InstanceLock::lockFolder(), fallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::string missing = temporary / "run/user/1000";
    setenv("XDG_RUNTIME_DIR", missing.c_str(), 1);
    // The capture covers both take() and lockFolder(), which each need the folder, and the exact
    // comparison below allows the message one time.
    testing::internal::CaptureStderr();
    InstanceLock lock("Game");
    EXPECT_EQ(lock.take(), InstanceLock::Result::Taken) << lock.failure();
    EXPECT_EQ(InstanceLock::lockFolder(), fallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              missing + " (XDG_RUNTIME_DIR): No such file or directory; the locks are kept in " +
                  fallback + " instead\n");
    EXPECT_TRUE(InstanceLock::isHeld("Game"));
    EXPECT_FALSE(std::filesystem::exists(missing));
    lock.release();
    setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
    unsetenv("TMPDIR");
}

} // namespace
