#include "tools/rescomp/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace {

// The process groups of the runs in flight and the temporary files that exist.
struct Register {
    std::mutex lock;
    std::set<pid_t> groups;
    std::set<std::string> files;
};

Register& theRegister() {
    static Register registered;
    return registered;
}

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Starts the program as the leader of a new process group with no signal blocked, and
// registers the group in the same step, so a signal never misses it.
int spawn(std::vector<std::string>& args, int outputEnd, pid_t& pid) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputEnd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputEnd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    Register& registered = theRegister();
    std::lock_guard<std::mutex> guard(registered.lock);
    int failure = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (failure == 0)
        registered.groups.insert(pid);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

// Ends whatever is left of the group, reaps its leader and forgets the group; the leader
// is reaped only after the group is ended, so its id cannot be reused before.
int endGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Register& registered = theRegister();
    std::lock_guard<std::mutex> guard(registered.lock);
    registered.groups.erase(pid);
    return status;
}

// Reads what is there; false once the pipe is at its end.
bool readSome(int fd, std::string& output) {
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0)
        output.append(buffer, static_cast<size_t>(got));
    return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

// Waits until the program has ended and its output (when read) is at its end, or the time
// is up; true when the time ran out before the program ended. Closes the output's end.
bool awaitEnd(pid_t pid, int exitWatch, int outputEnd, int seconds, std::string* output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool ended = false, timedOut = false;
    while (!ended || outputEnd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = !ended;
            break;
        }
        pollfd watched[2] = {{ended ? -1 : exitWatch, POLLIN, 0}, {outputEnd, POLLIN, 0}};
        if (poll(watched, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        if (watched[0].revents & POLLIN) {
            ended = true;
            kill(-pid, SIGKILL); // what the program left running holds no output open
        }
        if (watched[1].revents && !readSome(outputEnd, *output)) {
            close(outputEnd);
            outputEnd = -1;
        }
    }
    if (outputEnd >= 0)
        close(outputEnd);
    return timedOut;
}

} // namespace

ProgramRun::Outcome ProgramRun::run(const std::vector<std::string>& args, int seconds,
                                    std::string* output, int* error) {
    auto notStarted = [&](int why) {
        if (error)
            *error = why;
        return Outcome::NotStarted;
    };
    // Close-on-exec, so that programs other threads start keep no end open.
    int pipeEnds[2] = {-1, -1};
    if (output && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return notStarted(errno);
    std::vector<std::string> command = args;
    pid_t pid = 0;
    int failure = spawn(command, pipeEnds[1], pid);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    if (failure != 0) {
        if (pipeEnds[0] >= 0)
            close(pipeEnds[0]);
        return notStarted(failure);
    }
    // A descriptor that becomes readable when the program ends (no wrapper in this glibc).
    auto exitWatch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (exitWatch < 0) {
        int why = errno;
        endGroup(pid);
        if (pipeEnds[0] >= 0)
            close(pipeEnds[0]);
        return notStarted(why);
    }
    bool timedOut = awaitEnd(pid, exitWatch, pipeEnds[0], seconds, output);
    close(exitWatch);
    int status = endGroup(pid);
    if (timedOut)
        return Outcome::TimedOut;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Succeeded : Outcome::Failed;
}

ProgramRun::TemporaryFile::TemporaryFile(const std::string& folder, const char* prefix) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    Register& registered = theRegister();
    std::lock_guard<std::mutex> guard(registered.lock);
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return;
    close(fd);
    path_ = pattern;
    registered.files.insert(path_);
}

ProgramRun::TemporaryFile::~TemporaryFile() {
    if (path_.empty())
        return;
    Register& registered = theRegister();
    std::lock_guard<std::mutex> guard(registered.lock);
    unlink(path_.c_str());
    registered.files.erase(path_);
}

void ProgramRun::endRunsOnSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    bool any = false;
    // A signal rescomp was started ignoring (nohup's SIGHUP) stays ignored: a blocked
    // signal is kept for sigwait even when its action is to ignore it.
    for (int s : kEndingSignals) {
        struct sigaction action {};
        if (sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        sigaddset(&ending, s);
        any = true;
    }
    if (!any)
        return;
    // Blocked here before any thread starts, so every thread has them blocked and only
    // the waiting thread takes them.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::thread([ending] {
        int caught = 0;
        while (sigwait(&ending, &caught) != 0) {
        }
        Register& registered = theRegister();
        registered.lock.lock(); // held to the end: no run starts after this
        for (pid_t group : registered.groups)
            kill(-group, SIGKILL);
        for (const std::string& file : registered.files)
            unlink(file.c_str());
        // Ends by the signal, as it would have without this.
        signal(caught, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, caught);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(caught);
        std::_Exit(128 + caught);
    }).detach();
}
