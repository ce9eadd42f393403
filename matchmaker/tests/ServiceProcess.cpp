/*
 * Runs the service as a child process with its standard output and error on pipes, and looks at it
 * from outside. The constructor waits for the line that names the port, so port_ is settled when
 * it returns. The figures from /proc need the process not yet reaped; exitStatus reaps it and sets
 * ended_, which keeps the destructor from signalling that pid again.
 */
#include "matchmaker/tests/ServiceProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

ServiceProcess::ServiceProcess(int port) {
    int output[2], errors[2];
    // The pipe ends close in the child at exec; the copies made by dup2 below do not carry the
    // flag and stay open.
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    std::string program = ZV_MATCHMAKER_PROGRAM, address = "127.0.0.1",
                portText = std::to_string(port);
    std::vector<char*> argv = {program.data(), address.data(), portText.data(), nullptr};
    // pid_ is unspecified after a failed spawn, and the destructor goes by it.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    // The write ends are closed here too, or a reader would not meet end of file when the child
    // ends.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(errors[1]);
    output_ = output[0];
    errors_ = errors[0];
    const std::string line = readLine(output_, 5000);
    const size_t colon = line.rfind(':');
    if (line.rfind("matchmaker: listening on ", 0) == 0 && colon != std::string::npos)
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
}

ServiceProcess::~ServiceProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        ::close(output_);
    if (errors_ >= 0)
        ::close(errors_);
}

std::string ServiceProcess::readLine(int fd, int milliseconds) {
    std::string line;
    char c;
    pollfd ready{fd, POLLIN, 0};
    // One byte at a time, so nothing past the newline is taken from the pipe. The timeout is for
    // each byte, not for the line.
    while (::poll(&ready, 1, milliseconds) > 0 && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// A number from the process's status in /proc.
long ServiceProcess::status(const std::string& key) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string word; status >> word;) {
        long value = -1;
        if (word == key && status >> value)
            return value;
    }
    return -1;
}

long ServiceProcess::openFiles() const {
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid_) + "/fd", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}

int ServiceProcess::exitStatus(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (pid_ > 0 && !ended_ && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An end by a signal gives -1 as well.
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ServiceProcess::errorOutput() {
    std::string text;
    for (std::string line; !(line = readLine(errors_, 1000)).empty();)
        text += line + '\n';
    return text;
}
