#include "platform/kernel/testsupport/XServer.h"

#include <chrono>

namespace {

ProgramStart xvfb(const std::string& screen) {
    ProgramStart start;
    // It picks a free display itself and writes its number once it listens.
    start.arguments = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen};
    return start;
}

ProgramStreams numberKept() {
    ProgramStreams streams = TestProgram::keptOutput();
    streams.errors.kind = ProgramSink::Discarded;
    return streams;
}

} // namespace

XServer::XServer(const std::string& screen) : server_(xvfb(screen), numberKept()) {
    if (server_.error() != 0)
        return;
    std::string number = server_.nextLine(std::chrono::seconds(30));
    if (!number.empty())
        display_ = ":" + number;
}
