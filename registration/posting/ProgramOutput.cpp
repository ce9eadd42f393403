#include "registration/posting/ProgramOutput.h"

#include "platform/kernel/SpawnAttributes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void close(int end) {
        if (fd[end] >= 0)
            ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe() {
        close(0);
        close(1);
    }
};

pid_t start(const std::vector<std::string>& argv, Pipe& in, Pipe& out) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    SpawnAttributes attributes;
    if (posix_spawnp(&child, args[0], &actions, attributes.get(), args.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

thread_local int cancelFd = -1;

} // namespace

void SetProgramCancel(int fd) {
    cancelFd = fd;
}

std::optional<std::string> ProgramOutput(const std::vector<std::string>& argv,
                                         const std::string& input, std::size_t maxBytes,
                                         int seconds) {
    Pipe in, out;
    if (argv.empty() || !in.open() || !out.open())
        return std::nullopt;
    pid_t child = start(argv, in, out);
    in.close(0);
    out.close(1);
    if (child < 0)
        return std::nullopt;
    // The input is small (a script); a child that does not read it is killed below.
    ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool killed = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            killed = true;
            break;
        }
        // A closed input (-1) and no cancel descriptor are left out by poll.
        pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {cancelFd, POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
        if (::poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        if (fds[1].revents) {
            killed = true;
            break;
        }
        if (fds[2].revents) {
            ssize_t n = ::write(in.fd[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN)
                written = input.size();
            if (written >= input.size())
                in.close(1);
        }
        if (fds[0].revents) {
            char buffer[4096];
            ssize_t n = ::read(out.fd[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(n));
            if (output.size() > maxBytes) {
                killed = true;
                break;
            }
        }
    }
    int status = 0;
    // A child that closed its output but runs on is killed at the time, or
    // on cancel, too.
    while (!killed && ::waitpid(child, &status, WNOHANG) == 0) {
        pollfd cancel{cancelFd, POLLIN, 0};
        if (std::chrono::steady_clock::now() >= deadline || ::poll(&cancel, 1, 5) > 0)
            killed = true;
    }
    if (killed) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (killed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}
