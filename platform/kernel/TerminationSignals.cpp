#include "platform/kernel/TerminationSignals.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace {

// Never destroyed: the watcher thread may give it while the process ends.
Cancellation& ending() {
    static Cancellation* given = new Cancellation;
    return *given;
}

// Blocks the signals here and in every thread started after, and runs taken with each one
// that comes on a watcher thread that lives as long as the process.
void watch(const sigset_t& signals, std::function<void(int)> taken) {
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, taken = std::move(taken)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                continue;
            taken(signal);
        }
    }).detach();
}

// Ends the process by the signal, as it would have ended without a watcher.
[[noreturn]] void endBy(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

} // namespace

void HandleTerminationSignals(std::function<void()> handler) {
    HandleTerminationSignals([handler = std::move(handler)](const char*) { handler(); });
}

void HandleTerminationSignals(std::function<void(const char* signal)> handler) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The handler first: a program that ends once ProgramEnding is given has by then said
    // what the handler says.
    watch(signals, [handler = std::move(handler)](int signal) {
        handler(signal == SIGINT ? "SIGINT" : "SIGTERM");
        ending().cancel();
    });
}

void EndBySignalsAfter(std::function<void()> cleanup) {
    sigset_t signals;
    sigemptyset(&signals);
    bool any = false;
    // An ignored signal left out of the set stays ignored: a blocked one would be kept for
    // sigwait even though its action is to ignore it.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        sigaddset(&signals, s);
        any = true;
    }
    if (any)
        watch(signals, [cleanup = std::move(cleanup)](int signal) {
            ending().cancel();
            cleanup();
            endBy(signal);
        });
}

const Cancellation& ProgramEnding() {
    return ending();
}
