#include "registration/posting/tests/ProxyProgram.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Run as root, squid reads this first and then becomes its own user: it is
// given nothing to read or write after that.
std::string squidConfiguration(uint16_t port) {
    return "http_port 127.0.0.1:" + std::to_string(port) +
           "\n"
           "visible_hostname zentrivo-test\n"
           "pid_filename none\n"
           "cache_log /dev/null\n"
           "access_log none\n"
           "cache deny all\n"
           "pinger_enable off\n"
           "dns_nameservers 127.0.0.1\n"
           "shutdown_lifetime 0 seconds\n"
           "http_access allow all\n";
}

std::string tinyproxyConfiguration(uint16_t port) {
    return "Port " + std::to_string(port) +
           "\n"
           "Listen 127.0.0.1\n"
           "Timeout 30\n"
           "MaxClients 8\n"
           "LogLevel Info\n";
}

std::vector<std::string> commandLine(ProxyProgram::Kind kind, const std::string& file,
                                     uint16_t port) {
    if (kind == ProxyProgram::Tinyproxy)
        return {"tinyproxy", "-d", "-c", file};
    // squid's shared memory is named by its service: one of its own.
    return {"squid", "-N", "-d", "1", "-n", "zentrivo" + std::to_string(port), "-f", file};
}

bool accepts(uint16_t port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

} // namespace

ProxyProgram::ProxyProgram(Kind kind, const fs::path& folder, uint16_t port,
                           const std::string& extraConfiguration)
    : folder_(folder), port_(port) {
    fs::create_directories(folder_);
    std::string configuration =
        (kind == Squid ? squidConfiguration(port) : tinyproxyConfiguration(port)) +
        extraConfiguration;
    start(kind, configuration);
    if (pid_ > 0)
        waitUntilListening();
}

// Ended as asked, so that squid removes its shared memory; killed when it
// takes too long.
ProxyProgram::~ProxyProgram() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    for (int n = 0; n < 500; ++n) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void ProxyProgram::start(Kind kind, const std::string& configuration) {
    std::string file = (folder_ / (std::string(name(kind)) + ".conf")).string();
    std::ofstream(file) << configuration;
    std::string errors = (folder_ / "errors.txt").string();
    std::vector<std::string> args = commandLine(kind, file, port_);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        failure_ = std::string(name(kind)) + " is not installed";
    }
    posix_spawn_file_actions_destroy(&actions);
}

void ProxyProgram::waitUntilListening() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!accepts(port_)) {
        bool ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (ended || std::chrono::steady_clock::now() > deadline) {
            if (ended)
                pid_ = -1;
            std::ifstream in(folder_ / "errors.txt");
            failure_ = "it did not listen: " + std::string(std::istreambuf_iterator<char>(in), {});
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
