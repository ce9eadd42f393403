#include "platform/kernel/ThreadChildrenEnd.h"

#include "platform/kernel/TerminationSignals.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// How often a child started after the program began to end is looked for.
constexpr std::chrono::milliseconds kLookAgain{20};

std::vector<pid_t> childrenOf(pid_t thread) {
    std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

bool isChildOf(pid_t thread, pid_t process) {
    for (pid_t child : childrenOf(thread))
        if (child == process)
            return true;
    return false;
}

// SIGKILL, for the child may block every other signal as its parent thread does. The
// child is held by a descriptor, then looked for again, so no process that took the
// number of one reaped meanwhile is hit.
void killChildrenOf(pid_t thread) {
    for (pid_t child : childrenOf(thread)) {
        int held = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
        if (held < 0)
            continue;
        if (isChildOf(thread, child))
            syscall(SYS_pidfd_send_signal, held, SIGKILL, nullptr, 0);
        close(held);
    }
}

// Until done: once the program is ending, its children, and those started after.
void watch(pid_t thread, const Cancellation& done) {
    pollfd waits[] = {{ProgramEnding().descriptor(), POLLIN, 0}, {done.descriptor(), POLLIN, 0}};
    while (!done.cancelled() && !ProgramEnding().cancelled())
        poll(waits, 2, -1);
    while (!done.cancelled()) {
        killChildrenOf(thread);
        done.waitFor(kLookAgain);
    }
}

} // namespace

ThreadChildrenEnd::ThreadChildrenEnd()
    : thread_(gettid()), watcher_([this] { watch(thread_, done_); }) {}

ThreadChildrenEnd::~ThreadChildrenEnd() {
    done_.cancel();
    watcher_.join();
}
