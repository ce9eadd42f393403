#include "matchmaker/testsupport/ServiceProcess.h"

#include <filesystem>

namespace {

ProgramStart service(int port, unsigned connections) {
    ProgramStart start;
    start.arguments = {ZV_MATCHMAKER_PROGRAM, "127.0.0.1", std::to_string(port)};
    if (connections > 0)
        start.arguments.push_back(std::to_string(connections));
    return start;
}

ProgramStreams outputAndErrors() {
    ProgramStreams streams = TestProgram::keptOutput();
    streams.errors.kind = ProgramSink::Kept;
    return streams;
}

} // namespace

ServiceProcess::ServiceProcess(int port, unsigned connections)
    : program_(service(port, connections), outputAndErrors()) {
    const std::string line = program_.nextLine(std::chrono::seconds(5));
    const size_t colon = line.rfind(':');
    if (line.rfind("matchmaker: listening on ", 0) == 0 && colon != std::string::npos)
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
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

int ServiceProcess::exitStatus(int seconds) {
    end_ = program_.finish(std::chrono::seconds(seconds));
    return end_.outcome == ProgramResult::Outcome::Exited ? end_.code : -1;
}
