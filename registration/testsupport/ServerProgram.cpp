/*
 * Writes a configuration for the chosen server, starts the server with its output sent to files in
 * the folder, and holds the constructor until the port accepts a connection. A failed start leaves
 * no program, so the wait is skipped and the destructor has nothing to end. A server that starts
 * but does not listen in time keeps its program, and its output becomes the failure text.
 */
#include "registration/testsupport/ServerProgram.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

// One process (run as root it stays root, and every file it touches is the
// test's), its temporary files and log in the folder.
std::string nginxConfiguration(const fs::path& folder, uint16_t port, const std::string& server) {
    const std::string at = folder.string() + "/";
    // nginx's built-in places for these may lie outside the folder, so each is named. With the
    // folder /tmp/t the first line reads "client_body_temp_path /tmp/t/client_body;".
    std::string temporary;
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        temporary += std::string("    ") + kind + "_temp_path " + at + kind + ";\n";
    // Without a daemon or master process, the process started is the one that serves, and the
    // destructor's signal reaches it directly. The server text lands inside the one server block,
    // so it holds directives or locations, not a server block of its own.
    return "daemon off;\n"
           "master_process off;\n"
           "pid " +
           at + "nginx.pid;\nerror_log " + at +
           "error.log;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "    default_type text/plain;\n"
           "    log_format served '$request_uri|$http_host|$http_via';\n"
           "    access_log " +
           at + "access.log served;\n" + temporary +
           "    server {\n"
           "        listen 127.0.0.1:" +
           std::to_string(port) + ";\n        root " + at + "html;\n" + server + "\n    }\n}\n";
}

// Each program must stay in the foreground to remain the child that is signalled: tinyproxy by -d,
// squid by -N, nginx by its configuration. For port 3128 squid's service is named zentrivo3128, so
// servers on different ports do not share memory.
std::vector<std::string> commandLine(ServerProgram::Kind kind, const fs::path& folder,
                                     const std::string& file, uint16_t port) {
    if (kind == ServerProgram::Tinyproxy)
        return {"tinyproxy", "-d", "-c", file};
    // nginx opens an error log before it has read its configuration; -e puts that early one in the
    // folder too.
    if (kind == ServerProgram::Nginx)
        return {"nginx", "-p", folder.string() + "/",          "-c",
                file,    "-e", (folder / "error.log").string()};
    // squid's shared memory is named by its service: one of its own.
    return {"squid", "-N", "-d", "1", "-n", "zentrivo" + std::to_string(port), "-f", file};
}

// Tells whether something listens by making a real connection and closing it without sending a
// byte. On loopback a port with no listener refuses at once, so this can be asked repeatedly.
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

ServerProgram::ServerProgram(Kind kind, const fs::path& folder, uint16_t port,
                             const std::string& extraConfiguration)
    : folder_(folder), port_(port) {
    // This makes the folder itself as well, which must exist before start writes the configuration
    // there.
    fs::create_directories(folder_ / "html");
    std::string configuration =
        kind == Nginx ? nginxConfiguration(folder_, port, extraConfiguration)
                      : (kind == Squid ? squidConfiguration(port) : tinyproxyConfiguration(port)) +
                            extraConfiguration;
    start(kind, configuration);
    if (program_)
        waitUntilListening();
}

const char* ServerProgram::name(Kind kind) {
    return kind == Squid ? "squid" : kind == Tinyproxy ? "tinyproxy" : "nginx";
}

std::vector<std::string> ServerProgram::served(std::size_t atLeast) const {
    std::vector<std::string> lines;
    // nginx may log a request only after the client has its answer, so a test that looks at once
    // could miss the last line. With atLeast 0 the first reading is returned without waiting; when
    // the ten seconds run out, the lines found so far are returned, even if too few.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        // Each round reads the log from its beginning, so the lines of the round before must go or
        // they would be counted twice.
        lines.clear();
        std::ifstream log(folder_ / "access.log");
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        if (lines.size() >= atLeast)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return lines;
}

// Ended as asked, so that squid removes its shared memory; killed when it
// takes too long.
ServerProgram::~ServerProgram() {
    if (!program_)
        return;
    program_->signal(SIGTERM);
    program_->finish(std::chrono::seconds(5));
}

void ServerProgram::start(Kind kind, const std::string& configuration) {
    std::string file = (folder_ / (std::string(name(kind)) + ".conf")).string();
    // The unnamed stream is closed at the end of this statement, so the whole configuration is on
    // disk before the program starts and reads it.
    std::ofstream(file) << configuration;
    ProgramStart start;
    start.arguments = commandLine(kind, folder_, file, port_);
    ProgramStreams streams;
    streams.output = {ProgramSink::File, (folder_ / "output.txt").string()};
    streams.errors = {ProgramSink::File, (folder_ / "errors.txt").string()};
    program_.emplace(start, streams);
    if (program_->error() != 0) {
        program_.reset();
        failure_ = std::string(name(kind)) + " is not installed";
    }
}

void ServerProgram::waitUntilListening() {
    if (program_->waitUntil([&] { return accepts(port_); }, std::chrono::seconds(20)))
        return;
    failure_ = "it did not listen:";
    // A file that does not exist adds only its separating space, as error.log does for squid and
    // tinyproxy, whose configurations do not write one.
    for (const char* file : {"output.txt", "errors.txt", "error.log"}) {
        std::ifstream in(folder_ / file);
        failure_ += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
}
