// A program started (see ProgramStart) in a process group of its own and
// watched until it ends. Its standard input is the bytes given, then its
// end; its output and its errors are each kept (up to a cap), discarded,
// left as the caller's or written to a file. Once the program itself has
// ended, what it left running in its group is ended too, so nothing it
// started outlives it or holds what is kept open; dropping the object ends
// the whole group and reaps the program, however the caller leaves. The
// programs in flight are kept in one register, so that a process about to
// end by a signal ends them all first. An object belongs to one thread.
#pragma once

#include "platform/kernel/Cancellation.h"
#include "platform/kernel/ProgramStart.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// Where a program's output or errors go.
struct ProgramSink {
    enum Kind { Kept, Discarded, Inherited, File };
    Kind kind = Discarded;
    std::string path; // File: made (owner only) or emptied
};

struct ProgramStreams {
    // Written to its standard input, which then ends.
    std::string input;
    ProgramSink output{ProgramSink::Kept, {}};
    ProgramSink errors{ProgramSink::Discarded, {}};
    // At most this many bytes of the output, and of the errors, are kept; a
    // program that writes more is ended.
    std::size_t cap = 64 * 1024;
};

// How a program ended, and what it wrote to what was kept.
struct ProgramResult {
    enum class Outcome { Exited, Signalled, TimedOut, Cancelled, TooMuchOutput, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    // Exited: its exit status; Signalled: the signal; NotStarted: the errno
    // value of why; otherwise 0.
    int code = 0;
    std::string output;
    std::string errors;

    bool succeeded() const { return outcome == Outcome::Exited && code == 0; }
};

class ChildProgram {
  public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Wait { Ended, Satisfied, TimedOut, Cancelled, TooMuchOutput };

    ChildProgram(const ProgramStart& start, ProgramStreams streams);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // 0 once it has started, else the errno value of why it did not.
    int error() const { return error_; }
    int processId() const { return processId_; }
    // Sends the signal to the program itself (not to its group) until it is reaped.
    void signal(int number) const;

    // Feeds its input and keeps what it writes until it has ended and what
    // is kept is at its end (or the deadline came after its end): Ended;
    // until, asked after each step, holds: Satisfied; the deadline passes:
    // TimedOut; the cancel (null for none) is given: Cancelled; or it wrote
    // more than the cap: TooMuchOutput. It runs on after every outcome but
    // Ended, until end().
    Wait await(Deadline deadline, const Cancellation* cancel,
               const std::function<bool()>& until = {});
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

    // Ends what runs of its group, reaps the program, and says how it ended
    // (Exited or Signalled, NotStarted with error()) with what was kept; the
    // same again on later calls.
    ProgramResult end();
    // Awaits its end, then ends it: how it ended, or TimedOut, Cancelled or
    // TooMuchOutput when it was ended for that.
    ProgramResult finish(Deadline deadline, const Cancellation* cancel);

    // Ends every program in flight and lets no other start (its start, and
    // any end, then waits forever): for a process about to end by a signal.
    // Any thread.
    static void endAllForGood();

  private:
    void writeInput();
    void keepWhatComes(int& descriptor, std::string& kept);
    void closeInput();

    std::string input_;
    std::size_t written_ = 0;
    std::size_t cap_;
    std::string output_, errors_;
    int error_ = 0;
    int processId_ = -1;
    int exitWatch_ = -1;
    int inputEnd_ = -1, outputEnd_ = -1, errorsEnd_ = -1;
    bool programEnded_ = false;
    bool overflowed_ = false;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs the program to its end, for at most the time and until the cancel
// (null for none) is given; its whole group is ended however the run ends.
ProgramResult RunProgram(const ProgramStart& start, ProgramStreams streams,
                         std::chrono::steady_clock::duration limit, const Cancellation* cancel);
