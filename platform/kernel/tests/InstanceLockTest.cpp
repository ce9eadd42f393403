#include "platform/kernel/InstanceLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InstanceLocks : public testing::Test {
  protected:
    void SetUp() override {
        chmod(runtime.path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    TempFolder runtime;
};

TEST_F(InstanceLocks, ChildHolderIsSeenByTheProbeAndFreedWhenItDies) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock("ZentrivoSemaphore");
        char taken = lock.take() == InstanceLock::Result::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1)
            _exit(1);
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
    EXPECT_EQ(mine.take(), InstanceLock::Result::HeldElsewhere);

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
    EXPECT_FALSE(InstanceLock::isHeld("Game"));
    EXPECT_EQ(first.take(), InstanceLock::Result::Taken);
    EXPECT_TRUE(InstanceLock::isHeld("Game"));
    InstanceLock second("Game");
    EXPECT_EQ(second.take(), InstanceLock::Result::HeldElsewhere);
}

TEST_F(InstanceLocks, SemaphoreNameReportsAnExistingHolder) {
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, "ZentrivoSemaphore");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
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
    EXPECT_EQ(stat((runtime / "zentrivo/%2E%2E%2F%2E%2E%2Fescape%2Fx.lock").c_str(), &info), 0);
}

TEST_F(InstanceLocks, FolderOthersCanWriteIsRefused) {
    mkdir((runtime / "zentrivo").c_str(), 0777);
    chmod((runtime / "zentrivo").c_str(), 0777);
    InstanceLock lock("Game");
    EXPECT_EQ(lock.take(), InstanceLock::Result::Failed);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(InstanceLockFolder, FallsBackToAPrivateFolderInTheTemporaryFolder) {
    TempFolder temporary;
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temporary.path().c_str(), 1);
    EXPECT_EQ(InstanceLock::lockFolder(), temporary / ("zentrivo-" + std::to_string(geteuid())));
    unsetenv("TMPDIR");
}

} // namespace
