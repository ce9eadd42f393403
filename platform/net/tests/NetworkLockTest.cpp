#include "platform/net/NetworkLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// One holder at a time, in this process or another; freed when the holder lets go or dies.
TEST(NetworkLock, OneHolderAtATimeFreedWhenItDies) {
    const std::string name = "zentrivo-test-lock-" + std::to_string(getpid());
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) { // holds the lock until killed, or until this process ends
        close(hold[1]);
        NetworkLock lock(name);
        char taken = lock.take() == NetworkLock::Result::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1 || read(hold[0], &taken, 1) < 0)
            _exit(1);
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    NetworkLock mine(name);
    EXPECT_EQ(mine.take(), NetworkLock::Result::HeldElsewhere);
    EXPECT_FALSE(mine.held());

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(mine.take(), NetworkLock::Result::Taken);
    NetworkLock again(name);
    EXPECT_EQ(again.take(), NetworkLock::Result::HeldElsewhere) << "another object of this one";
    mine.release();
    EXPECT_EQ(again.take(), NetworkLock::Result::Taken);
    for (int fd : {ready[0], ready[1], hold[0], hold[1]})
        close(fd);
}
