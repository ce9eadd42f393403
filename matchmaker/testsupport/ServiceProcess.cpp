#include "matchmaker/testsupport/ServiceProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

ProgramStart service(int port, unsigned connections, std::vector<std::string> environment) {
    ProgramStart start;
    start.arguments = {ZV_MATCHMAKER_PROGRAM, "127.0.0.1", std::to_string(port)};
    if (connections > 0)
        start.arguments.push_back(std::to_string(connections));
    start.environment = std::move(environment);
    return start;
}

// A file of its own in the temporary folder, made empty.
std::string errorFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "matchmaker.XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    return pattern;
}

ProgramStreams outputAndErrors(const std::string& errors) {
    ProgramStreams streams = TestProgram::keptOutput();
    streams.errors = {ProgramSink::File, errors};
    return streams;
}

} // namespace

ServiceProcess::ServiceProcess(int port, unsigned connections, std::vector<std::string> environment)
    : errors_(errorFile()),
      program_(service(port, connections, std::move(environment)), outputAndErrors(errors_)) {
    const std::string line = program_.nextLine(std::chrono::seconds(5));
    const size_t colon = line.rfind(':');
    if (line.rfind("matchmaker: listening on ", 0) != 0 || colon == std::string::npos)
        return;
    port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    // It goes on starting until it says what it serves, opening files for a moment: only then
    // does a count of its open files stay as it is.
    program_.waitUntil(
        [this] { return errorOutput().find("matchmaker: serving ") != std::string::npos; },
        std::chrono::seconds(5));
}

ServiceProcess::~ServiceProcess() {
    std::error_code error;
    std::filesystem::remove(errors_, error);
}

long ServiceProcess::openFiles() const {
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator entry(
             "/proc/" + std::to_string(program_.processId()) + "/fd", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}

// The system's table of TCP sockets holds, for each listening one, how many connections wait
// to be accepted.
long ServiceProcess::connectionsWaiting() const {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    long waiting = 0;
    while (std::getline(table, line)) {
        std::istringstream row(line);
        std::string slot, local, remote, state, queues;
        row >> slot >> local >> remote >> state >> queues;
        const size_t colon = local.find(':'), queueColon = queues.find(':');
        if (state != "0A" || colon == std::string::npos || queueColon == std::string::npos ||
            std::stoul(local.substr(colon + 1), nullptr, 16) != port_)
            continue;
        waiting += std::stol(queues.substr(queueColon + 1), nullptr, 16);
    }
    return waiting;
}

int ServiceProcess::exitStatus(std::chrono::steady_clock::duration time) {
    const ProgramResult end = program_.finish(time);
    return end.outcome == ProgramResult::Outcome::Exited ? end.code : -1;
}

std::string ServiceProcess::errorOutput() const {
    std::ostringstream text;
    text << std::ifstream(errors_).rdbuf();
    return text.str();
}
