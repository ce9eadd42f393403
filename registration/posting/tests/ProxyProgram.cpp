/*
 * Runs a real squid or tinyproxy on a loopback port for as long as the object lives. The
 * constructor writes a configuration file into the folder, starts the program and waits until the
 * port takes connections; the destructor ends it. When the start or the wait fails, the reason is
 * kept in failure_ and nothing is thrown here.
 */
#include "registration/posting/tests/ProxyProgram.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Run as root, squid reads this first and then becomes its own user: it is
// given nothing to read or write after that.
std::string squidConfiguration(uint16_t port) {
    // With no shutdown lifetime squid does not linger for open connections on SIGTERM, so it can
    // end within the destructor's five seconds.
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

// Both programs are kept in the foreground, by -d for tinyproxy and -N for squid, so the process
// started is the one that later gets the signal. For squid, -d 1 also sends messages to the error
// stream, although its cache log is discarded.
std::vector<std::string> commandLine(ProxyProgram::Kind kind, const std::string& file,
                                     uint16_t port) {
    if (kind == ProxyProgram::Tinyproxy)
        return {"tinyproxy", "-d", "-c", file};
    // squid's shared memory is named by its service: one of its own.
    return {"squid", "-N", "-d", "1", "-n", "zentrivo" + std::to_string(port), "-f", file};
}

// A probe that connects and closes without sending a request. If no socket can be made, connect
// fails on the bad descriptor and the answer is false.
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
    // The fixed settings end in a line break, so the extra ones begin on a line of their own.
    std::string configuration =
        (kind == Squid ? squidConfiguration(port) : tinyproxyConfiguration(port)) +
        extraConfiguration;
    start(kind, configuration);
    if (program_)
        waitUntilListening();
}

// Ended as asked, so that squid removes its shared memory; killed when it
// takes too long.
ProxyProgram::~ProxyProgram() {
    if (!program_)
        return;
    program_->signal(SIGTERM);
    program_->finish(std::chrono::seconds(5));
}

void ProxyProgram::start(Kind kind, const std::string& configuration) {
    std::string file = (folder_ / (std::string(name(kind)) + ".conf")).string();
    std::ofstream(file) << configuration;
    ProgramStart start;
    start.arguments = commandLine(kind, file, port_);
    ProgramStreams streams;
    // Output goes to files, which cannot fill up and stall the proxy as an unread pipe would, and
    // which waitUntilListening can quote.
    streams.output = {ProgramSink::File, (folder_ / "output.txt").string()};
    streams.errors = {ProgramSink::File, (folder_ / "errors.txt").string()};
    program_.emplace(start, streams);
    if (program_->error() != 0) {
        // An empty program_ makes the constructor skip the wait and the destructor return at once.
        program_.reset();
        failure_ = std::string(name(kind)) + " is not installed";
    }
}

void ProxyProgram::waitUntilListening() {
    if (program_->waitUntil([&] { return accepts(port_); }, std::chrono::seconds(20)))
        return;
    // program_ stays set here, so the destructor still ends a proxy that runs but never listened.
    failure_ = "it did not listen:";
    for (const char* file : {"output.txt", "errors.txt"}) {
        std::ifstream in(folder_ / file);
        failure_ += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
}
