// While an object lives, the child processes that its thread starts are killed once the
// program is ending (ProgramEnding): for a library call that waits on a child of its own
// that would not end by itself, such as a message box shown by a forked process. The
// thread must start no other child meanwhile. Made and dropped on one thread.
#pragma once

#include "platform/kernel/Cancellation.h"

#include <sys/types.h>
#include <thread>

class ThreadChildrenEnd {
  public:
    ThreadChildrenEnd();
    ~ThreadChildrenEnd();
    ThreadChildrenEnd(const ThreadChildrenEnd&) = delete;
    ThreadChildrenEnd& operator=(const ThreadChildrenEnd&) = delete;

  private:
    pid_t thread_;
    Cancellation done_;
    std::thread watcher_;
};
