/*
 * Runs nginx as a child process out of a temporary folder and adds up the processor time and
 * memory of its master and workers. The constructor makes the folder, finds a port, writes the
 * configuration, starts the program and publishes the port only once a poll request has been
 * answered with 200. The figures go through the started process, so they may be asked for only
 * when the port is not 0.
 */
#include "bench/matchmaking/NginxAnchor.h"

#include "matchmaker/testsupport/LoopbackPlayer.h"
#include "platform/kernel/testsupport/ProcessFigures.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A port of 127.0.0.1 that nothing listens on now, or 0.
uint16_t freePort() {
    // Binding to port 0 lets the kernel choose an unused port, which is read back from the socket.
    // The probe is closed before returning so that nginx can listen there.
    const int probe = SocketCalls::open(SocketCalls::Kind::Stream);
    SocketCalls::Address bound{LoopbackPlayer::address(127, 0, 0, 1), 0};
    uint16_t port = 0;
    // The port is held in network byte order: 8080 is the bytes 1F 90, which a little-endian
    // processor reads as 0x901F, and the swap gives 0x1F90 again.
    if (probe >= 0 && SocketCalls::bind(probe, bound) == 0 &&
        SocketCalls::localAddress(probe, bound) == 0)
        port = uint16_t(uint8_t(bound.port) << 8 | uint8_t(bound.port >> 8));
    SocketCalls::close(probe);
    return port;
}

std::string configuration(const std::string& folder, uint16_t port) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one worker.
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    // With the daemon off, the process started here stays the master, so its id leads to the
    // workers as its children. The temporary paths lie in the folder, so nginx needs no write
    // access to its default ones.
    return "worker_processes " + std::to_string(workers) + ";\n" + "pid " + folder +
           "/nginx.pid;\n"
           "daemon off;\n"
           "worker_rlimit_nofile 20000;\n"
           "events { worker_connections 10000; }\n"
           "http {\n"
           "  access_log off;\n"
           "  client_body_temp_path " +
           folder + "/body;\n  proxy_temp_path " + folder + "/proxy;\n  fastcgi_temp_path " +
           folder + "/fastcgi;\n  uwsgi_temp_path " + folder + "/uwsgi;\n  scgi_temp_path " +
           folder +
           "/scgi;\n"
           "  server {\n"
           "    listen 127.0.0.1:" +
           std::to_string(port) +
           " backlog=4096;\n"
           "    location / { return 200 \"match=0\\n\"; }\n"
           "  }\n"
           "}\n";
}

bool answers(uint16_t port) {
    const LoopbackPlayer client(LoopbackPlayer::address(127, 0, 0, 1), port);
    return LoopbackPlayer::status(client.exchange(LoopbackPlayer::pollRequest("abcdefghijklm"))) ==
           200;
}

} // namespace

NginxAnchor::NginxAnchor() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zvnginx.XXXXXX").string();
    // mkdtemp fills in the X characters in place. On failure folder_ stays empty, which tells the
    // destructor that there is nothing to remove.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    folder_ = pattern;
    const uint16_t port = freePort();
    // The temporary stream is closed at the end of this statement, so the whole configuration is
    // on disk before nginx starts.
    std::ofstream(folder_ + "/nginx.conf") << configuration(folder_, port);
    ProgramStart start;
    start.arguments = {PROGRAM, "-e", folder_ + "/error.log", "-p",
                       folder_, "-c", folder_ + "/nginx.conf"};
    nginx_.emplace(start, TestProgram::keptOutput());
    if (nginx_->waitUntil([&] { return answers(port); }, std::chrono::seconds(5)))
        port_ = port;
}

NginxAnchor::~NginxAnchor() {
    // The process goes first, as its log, pid file and temporary folders lie in the folder removed
    // next. The error code keeps remove_all from throwing out of the destructor.
    nginx_.reset();
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

double NginxAnchor::processorSeconds() const {
    const int master = nginx_->processId();
    double seconds = ProcessFigures::processorSeconds(master);
    for (int worker : ProcessFigures::children(master))
        seconds += ProcessFigures::processorSeconds(worker);
    return seconds;
}

long NginxAnchor::residentKilobytes() const {
    const int master = nginx_->processId();
    long kilobytes = ProcessFigures::status(master, "VmRSS:");
    for (int worker : ProcessFigures::children(master))
        kilobytes += ProcessFigures::status(worker, "VmRSS:");
    return kilobytes;
}
