/*
 * Turns the relative time limits of tests into steady-clock deadlines and leaves starting, waiting
 * and ending to one ChildProgram. run and outputOf wrap a temporary object around a single finish,
 * while nextLine reads the kept output piecewise behind the cursor lineStart_.
 */
#include "platform/kernel/testsupport/TestProgram.h"

#include <algorithm>

namespace {

ChildProgram::Deadline after(TestProgram::Duration time) {
    return std::chrono::steady_clock::now() + time;
}

ProgramStart asAShellWould(ProgramStart start) {
    start.keepIgnoredSignals = true;
    return start;
}

} // namespace

TestProgram::TestProgram(ProgramStart start, ProgramStreams streams)
    : program_(asAShellWould(std::move(start)), std::move(streams)) {}

ProgramStreams TestProgram::keptOutput() {
    ProgramStreams streams;
    streams.errors.kind = ProgramSink::Inherited;
    streams.cap = 1 << 20;
    return streams;
}

ProgramResult TestProgram::run(ProgramStart start, ProgramStreams streams, Duration time) {
    return TestProgram(std::move(start), std::move(streams)).finish(time);
}

std::string TestProgram::outputOf(std::vector<std::string> arguments) {
    ProgramStart start;
    start.arguments = std::move(arguments);
    ProgramStreams streams = keptOutput();
    streams.errors.kind = ProgramSink::Discarded;
    return run(std::move(start), std::move(streams), std::chrono::minutes(1)).output;
}

// With "ab\ncd" kept and the program ended, calls give "ab", "cd", then empty texts. A line cut
// off by the time limit is used up, so its rest comes as the next line.
std::string TestProgram::nextLine(Duration time) {
    const std::string& output = program_.output();
    program_.await(after(time), nullptr,
                   [&] { return output.find('\n', lineStart_) != std::string::npos; });
    // npos is the largest size, so min turns a missing newline into the output's end.
    std::size_t end = std::min(output.find('\n', lineStart_), output.size());
    std::string line = output.substr(lineStart_, end - lineStart_);
    // Capped, since substr throws when it starts beyond the end.
    lineStart_ = std::min(end + 1, output.size());
    return line;
}

bool TestProgram::waitUntil(const std::function<bool()>& holds, Duration time) {
    const ChildProgram::Deadline deadline = after(time);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ChildProgram::Deadline step = std::min(deadline, after(std::chrono::milliseconds(10)));
        // Asked once more after the end, as the program's last act may have made it hold.
        if (program_.await(step, nullptr, holds) == ChildProgram::Wait::Ended)
            return holds();
    }
    return true;
}

bool TestProgram::ended(Duration time) {
    return program_.await(after(time), nullptr) == ChildProgram::Wait::Ended;
}

ProgramResult TestProgram::finish(Duration time) {
    return program_.finish(after(time), nullptr);
}
