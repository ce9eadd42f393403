// A program that a test starts and watches, over the platform's ChildProgram:
// in a process group of its own, with the signals the test ignores still
// ignored in it (as a shell would start it), its output kept and its errors
// the test's own unless the test says otherwise. Every wait has a limit;
// when the test is done with it, whatever of it still runs is ended and
// reaped. One thread.
#pragma once

#include "platform/kernel/ChildProgram.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TestProgram {
  public:
    using Duration = std::chrono::steady_clock::duration;

    explicit TestProgram(ProgramStart start, ProgramStreams streams = keptOutput());

    // Output kept (up to a mebibyte), errors the test's own, no input.
    static ProgramStreams keptOutput();
    // Starts the program and finishes it within the time.
    static ProgramResult run(ProgramStart start, ProgramStreams streams, Duration time);
    // What a tool the test asks something of writes on its standard output,
    // run to its end within a minute with its errors discarded; empty when it
    // cannot be started.
    static std::string outputOf(std::vector<std::string> arguments);

    // 0 once it has started, else the errno value of why it did not.
    int error() const { return program_.error(); }
    int processId() const { return program_.processId(); }
    // Sends that signal alone: a SIGCONT after it, as timeout(1) sends, can
    // leave a sanitizer build's leak check at the program's exit waiting forever
    // on the threads it stops.
    void signal(int number) const { program_.signal(number); }

    // The next line of its kept output, without its end; what is left of
    // the output once it has ended or the time has passed.
    std::string nextLine(Duration time);
    // Waits up to the time for what the test watches (asked every few
    // milliseconds) to hold while the program runs: false once it has ended
    // without it holding, or the time has passed.
    bool waitUntil(const std::function<bool()>& holds, Duration time);
    // Waits up to the time for it to end; whether it has.
    bool ended(Duration time);
    // How it ended within the time; TimedOut when it had not, and it has then
    // been ended.
    ProgramResult finish(Duration time);

  private:
    ChildProgram program_;
    std::size_t lineStart_ = 0;
};
