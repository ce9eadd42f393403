#include "platform/kernel/ChildProgram.h"

#include "platform/kernel/Spawner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process groups of the programs in flight.
struct Register {
    std::mutex lock;
    std::set<pid_t> groups;
};

Register& theRegister() {
    static Register registered;
    return registered;
}

void closeEnd(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

struct Pipe {
    int read = -1, write = -1;
    // Close-on-exec, so that programs other threads start keep no end open.
    bool open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
    ~Pipe() {
        closeEnd(read);
        closeEnd(write);
    }
};

// Connects the stream as the sink says; a kept one through the pipe, whose
// read end the caller takes.
bool connectSink(Spawner& spawner, int stream, const ProgramSink& sink, Pipe& pipe) {
    switch (sink.kind) {
    case ProgramSink::Kept:
        if (!pipe.open())
            return false;
        spawner.connect(stream, pipe.write);
        return true;
    case ProgramSink::Discarded:
        spawner.connectFile(stream, "/dev/null");
        return true;
    case ProgramSink::File:
        spawner.connectFile(stream, sink.path);
        return true;
    case ProgramSink::Inherited:
        return true;
    }
    return true;
}

// A write that never raises SIGPIPE when the program has closed its input:
// the signal is blocked in this thread around it, and one it caused is taken.
ssize_t writeQuietly(int descriptor, const char* data, std::size_t size) {
    sigset_t pipeSignal, before, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigpending(&pending);
    bool pendingBefore = sigismember(&pending, SIGPIPE);
    ssize_t written = ::write(descriptor, data, size);
    int error = errno;
    if (written < 0 && error == EPIPE && !pendingBefore) {
        timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

// Starts the program and registers its group in the same step, so that
// endAllForGood never misses it.
int startRegistered(Spawner& spawner, pid_t& started) {
    Register& registered = theRegister();
    std::lock_guard held(registered.lock);
    int error = spawner.spawn(started);
    if (error == 0)
        registered.groups.insert(started);
    return error;
}

int millisecondsUntil(ChildProgram::Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

ChildProgram::ChildProgram(const ProgramStart& start, ProgramStreams streams)
    : input_(std::move(streams.input)), cap_(streams.cap) {
    Spawner spawner(start);
    Pipe input, output, errors;
    if (!input.open() || !connectSink(spawner, STDOUT_FILENO, streams.output, output) ||
        !connectSink(spawner, STDERR_FILENO, streams.errors, errors)) {
        error_ = errno;
        return;
    }
    spawner.connect(STDIN_FILENO, input.read);
    pid_t started = -1;
    if ((error_ = startRegistered(spawner, started)) != 0)
        return;
    processId_ = started;
    std::swap(inputEnd_, input.write);
    std::swap(outputEnd_, output.read);
    std::swap(errorsEnd_, errors.read);
    // Readable once the program has ended (no wrapper in this C library).
    exitWatch_ = static_cast<int>(::syscall(SYS_pidfd_open, started, 0));
    if (exitWatch_ < 0) {
        error_ = errno;
        end();
        return;
    }
    // Fed as the program takes it, between the other waits.
    ::fcntl(inputEnd_, F_SETFL, O_NONBLOCK);
    if (input_.empty())
        closeInput();
}

ChildProgram::~ChildProgram() {
    end();
}

void ChildProgram::signal(int number) const {
    if (processId_ > 0 && !reaped_)
        ::kill(processId_, number);
}

ChildProgram::Wait ChildProgram::await(Deadline deadline, const Cancellation* cancel,
                                       const std::function<bool()>& until) {
    for (;;) {
        if (overflowed_)
            return Wait::TooMuchOutput;
        if (until && until())
            return Wait::Satisfied;
        bool atEnd = outputEnd_ < 0 && errorsEnd_ < 0;
        if (error_ != 0 || reaped_ || (programEnded_ && atEnd))
            return Wait::Ended;
        int left = millisecondsUntil(deadline);
        if (left == 0)
            return programEnded_ ? Wait::Ended : Wait::TimedOut;
        pollfd watched[] = {{programEnded_ ? -1 : exitWatch_, POLLIN, 0},
                            {inputEnd_, POLLOUT, 0},
                            {outputEnd_, POLLIN, 0},
                            {errorsEnd_, POLLIN, 0},
                            {cancel ? cancel->descriptor() : -1, POLLIN, 0}};
        // Only a lack of memory fails poll: given up as if the time were up.
        if (::poll(watched, 5, left) < 0 && errno != EINTR)
            return Wait::TimedOut;
        if (watched[4].revents != 0)
            return Wait::Cancelled;
        if (watched[0].revents != 0) {
            programEnded_ = true;
            closeInput();
            ::kill(-processId_, SIGKILL); // what it left running
        }
        if (watched[1].revents != 0)
            writeInput();
        if (watched[2].revents != 0)
            keepWhatComes(outputEnd_, output_);
        if (watched[3].revents != 0)
            keepWhatComes(errorsEnd_, errors_);
    }
}

void ChildProgram::writeInput() {
    ssize_t written = writeQuietly(inputEnd_, input_.data() + written_, input_.size() - written_);
    if (written > 0)
        written_ += static_cast<std::size_t>(written);
    // A program that closed its input takes no more.
    bool refused = written < 0 && errno != EAGAIN && errno != EINTR;
    if (refused || written_ >= input_.size())
        closeInput();
}

void ChildProgram::keepWhatComes(int& descriptor, std::string& kept) {
    char buffer[4096];
    ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got > 0)
        kept.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        closeEnd(descriptor);
    if (kept.size() > cap_) {
        kept.resize(cap_);
        overflowed_ = true;
    }
}

void ChildProgram::closeInput() {
    closeEnd(inputEnd_);
}

ProgramResult ChildProgram::end() {
    if (processId_ > 0 && !reaped_) {
        // The group is ended before its leader is reaped, so its id is not
        // reused in between.
        ::kill(-processId_, SIGKILL);
        while (::waitpid(processId_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        Register& registered = theRegister();
        std::lock_guard held(registered.lock);
        registered.groups.erase(processId_);
    }
    closeInput();
    closeEnd(outputEnd_);
    closeEnd(errorsEnd_);
    closeEnd(exitWatch_);
    ProgramResult result;
    if (error_ != 0) {
        result.code = error_;
    } else if (WIFEXITED(status_)) {
        result.outcome = ProgramResult::Outcome::Exited;
        result.code = WEXITSTATUS(status_);
    } else if (WIFSIGNALED(status_)) {
        result.outcome = ProgramResult::Outcome::Signalled;
        result.code = WTERMSIG(status_);
    }
    result.output = output_;
    result.errors = errors_;
    return result;
}

void ChildProgram::endAllForGood() {
    Register& registered = theRegister();
    registered.lock.lock(); // held to the end: no program starts after this
    for (pid_t group : registered.groups)
        ::kill(-group, SIGKILL);
}

ProgramResult ChildProgram::finish(Deadline deadline, const Cancellation* cancel) {
    Wait wait = await(deadline, cancel);
    ProgramResult result = end();
    if (wait == Wait::Ended || wait == Wait::Satisfied)
        return result;
    result.outcome = wait == Wait::Cancelled       ? ProgramResult::Outcome::Cancelled
                     : wait == Wait::TooMuchOutput ? ProgramResult::Outcome::TooMuchOutput
                                                   : ProgramResult::Outcome::TimedOut;
    result.code = 0;
    return result;
}

ProgramResult RunProgram(const ProgramStart& start, ProgramStreams streams,
                         std::chrono::steady_clock::duration limit, const Cancellation* cancel) {
    return ChildProgram(start, std::move(streams))
        .finish(std::chrono::steady_clock::now() + limit, cancel);
}
