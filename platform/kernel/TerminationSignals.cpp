#include "platform/kernel/TerminationSignals.h"

#include <csignal>
#include <pthread.h>
#include <thread>

void HandleTerminationSignals(std::function<void()> handler) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // The watcher lives as long as the process.
    std::thread([signals, handler = std::move(handler)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) == 0)
                handler();
        }
    }).detach();
}
