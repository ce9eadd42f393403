// Two network namespaces of a test's own, joined by a veth pair, for network tests that use
// the real ports and broadcast address: side 0 has 10.201.0.1/24, side 1 10.201.0.2/24 (both
// with broadcast 10.201.0.255, no default route). Each namespace is held by a child process
// that is killed with the pair, and also when the test's thread dies, so the namespaces and
// the veth ends inside them never outlive the test, whatever path it ends on. Processes
// started in a side (spawn, run) die with the test too. Making the pair needs the rights to
// make namespaces (root) and iproute2's ip; where either is missing, make says why and the
// test skips. Header only; a test program's main thread, which must not have started other
// threads when it forks.
#pragma once

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Waits for the child up to limit, kills it past the limit; its exit status, or -1 when it
// was killed, died of a signal or is no child.
inline int NetworkWaitChild(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class NetworkNamespacePair {
  public:
    static constexpr uint32_t ADDRESSES[2] = {0x0AC90001, 0x0AC90002}; // host byte order
    static constexpr uint32_t BROADCAST = 0x0AC900FF;
    static constexpr const char* LINKS[2] = {"zv0", "zv1"};
    static constexpr std::chrono::seconds IP_LIMIT{10};

    // The pair, or null with the reason in why.
    static std::unique_ptr<NetworkNamespacePair> make(std::string& why) {
        std::unique_ptr<NetworkNamespacePair> pair(new NetworkNamespacePair);
        for (int side = 0; side < 2; ++side)
            if (!pair->hold(side, why))
                return nullptr;
        const std::string holder1 = std::to_string(pair->holders_[1]);
        const char* addresses[2] = {"10.201.0.1/24", "10.201.0.2/24"};
        if (!pair->ip(0, {"link", "add", LINKS[0], "type", "veth", "peer", "name", LINKS[1]},
                      why) ||
            !pair->ip(0, {"link", "set", LINKS[1], "netns", holder1}, why))
            return nullptr;
        for (int side = 0; side < 2; ++side)
            if (!pair->ip(side, {"link", "set", "lo", "up"}, why) ||
                !pair->ip(side,
                          {"address", "add", addresses[side], "broadcast", "10.201.0.255", "dev",
                           LINKS[side]},
                          why) ||
                !pair->setLinkUp(side, true))
                return nullptr;
        return pair;
    }

    // Kills what still runs in the namespaces, then the namespaces.
    ~NetworkNamespacePair() {
        for (pid_t child : children_)
            if (waitpid(child, nullptr, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        for (int side = 0; side < 2; ++side) {
            if (namespaces_[side] >= 0)
                ::close(namespaces_[side]);
            if (holders_[side] > 0) {
                kill(holders_[side], SIGKILL);
                waitpid(holders_[side], nullptr, 0);
            }
        }
    }

    NetworkNamespacePair(const NetworkNamespacePair&) = delete;
    NetworkNamespacePair& operator=(const NetworkNamespacePair&) = delete;

    // Starts the program in the side's namespace, with posix_spawn's arguments; its process
    // id, or -1. The caller waits for it (NetworkWaitChild); the pair kills it when still
    // running at its end.
    pid_t spawn(int side, const char* program, char* const argv[], char* const envp[]) {
        const pid_t pid = enter(side);
        if (pid == 0) {
            execve(program, argv, envp);
            _exit(127);
        }
        children_.push_back(pid);
        return pid;
    }

    // Runs work in a forked child in the side's namespace; the child's exit status is work's
    // result (127 when the child could not enter). Waited for as a spawned one.
    pid_t run(int side, const std::function<int()>& work) {
        const pid_t pid = enter(side);
        if (pid == 0)
            _exit(work());
        children_.push_back(pid);
        return pid;
    }

    // The side's veth end up, or down (the cable pulled).
    bool setLinkUp(int side, bool up) const {
        std::string why;
        return ip(side, {"link", "set", LINKS[side], up ? "up" : "down"}, why);
    }

  private:
    NetworkNamespacePair() = default;

    // A child that makes a namespace and waits in it to be killed.
    bool hold(int side, std::string& why) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return why = "pipe: " + std::string(std::strerror(errno)), false;
        const pid_t parent = getpid();
        holders_[side] = fork();
        if (holders_[side] == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int error = getppid() != parent ? ESRCH : 0;
            if (error == 0 && unshare(CLONE_NEWNET) != 0)
                error = errno;
            if (write(ready[1], &error, sizeof error) != sizeof error || error != 0)
                _exit(1);
            for (;;)
                pause();
        }
        ::close(ready[1]);
        int error = ECHILD;
        const bool told =
            holders_[side] > 0 && read(ready[0], &error, sizeof error) == sizeof error;
        ::close(ready[0]);
        if (!told || error != 0)
            return why = "a network namespace cannot be made: " + std::string(std::strerror(error)),
                   false;
        const std::string path = "/proc/" + std::to_string(holders_[side]) + "/ns/net";
        namespaces_[side] = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (namespaces_[side] < 0)
            return why = path + ": " + std::strerror(errno), false;
        return true;
    }

    // A forked child in the side's namespace (0 in the child, which dies with this thread),
    // or -1.
    pid_t enter(int side) const {
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent || setns(namespaces_[side], CLONE_NEWNET) != 0)
                _exit(127);
        }
        return pid;
    }

    // Runs ip with the arguments in the side's namespace within IP_LIMIT; its error output
    // goes to why when it fails.
    bool ip(int side, std::vector<std::string> args, std::string& why) const {
        int errors[2];
        if (pipe2(errors, O_CLOEXEC) != 0)
            return why = "pipe: " + std::string(std::strerror(errno)), false;
        args.insert(args.begin(), "ip");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const pid_t pid = enter(side);
        if (pid == 0) {
            dup2(errors[1], STDERR_FILENO);
            dup2(errors[1], STDOUT_FILENO);
            for (const char* program : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
                execv(program, argv.data());
            static const char missing[] = "ip of iproute2 not found";
            [[maybe_unused]] ssize_t n = write(STDERR_FILENO, missing, sizeof missing - 1);
            _exit(127);
        }
        ::close(errors[1]);
        const int status = pid > 0 ? NetworkWaitChild(pid, IP_LIMIT) : -1;
        std::string output;
        char buffer[256];
        for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, size_t(n));
        ::close(errors[0]);
        if (status == 0)
            return true;
        std::string command;
        for (const std::string& arg : args)
            command += (command.empty() ? "" : " ") + arg;
        why = command + " failed: " + (output.empty() ? "no output" : output);
        return false;
    }

    std::array<pid_t, 2> holders_{-1, -1};
    std::array<int, 2> namespaces_{-1, -1};
    std::vector<pid_t> children_;
};
