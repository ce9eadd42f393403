#include "platform/kernel/ResourceLimits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// At a bound both soft and hard the system may send SIGKILL in place of SIGXCPU.
bool endedForProcessorTime(int status) {
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
}

// Each bound is set in a child of the test, which it then ends.
TEST(ResourceLimits, BoundTheProcessItself) {
    EXPECT_EXIT(
        {
            bool bounded = LimitOwnResource(ResourceLimit::OpenFiles, 3);
            std::_Exit(bounded && ::open("/dev/null", O_RDONLY) < 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            LimitOwnResource(ResourceLimit::ProcessorSeconds, 1);
            volatile unsigned spin = 0;
            for (;;)
                spin = spin + 1;
        },
        endedForProcessorTime, "");
}

TEST(ResourceLimits, RaiseTheOwnBoundToItsMaximum) {
    EXPECT_EXIT(
        {
            rlimit files{};
            getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = 3;
            setrlimit(RLIMIT_NOFILE, &files);
            bool lowered = ::open("/dev/null", O_RDONLY) < 0;
            bool raised = RaiseOwnResourceToMaximum(ResourceLimit::OpenFiles);
            std::_Exit(lowered && raised && ::open("/dev/null", O_RDONLY) >= 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
