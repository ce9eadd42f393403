/*
 * Runs outside programs under a time limit and keeps track of the temporary files they write to.
 * run translates its arguments into a RunProgram call and the result into an Outcome.
 * TemporaryFile objects and the signal action share one locked register, so a file is either
 * listed there or does not exist when a signal arrives. endRunsOnSignals must be called for that
 * clean-up to take place.
 */
#include "tools/rescomp/ProgramRun.h"

#include "platform/kernel/ChildProgram.h"
#include "platform/kernel/TerminationSignals.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

// The temporary files that exist.
struct Register {
    std::mutex lock;
    std::set<std::string> files;
};

Register& theRegister() {
    static Register registered;
    return registered;
}

// What the programs may write to a kept output (espeak-ng's lists of voices).
constexpr std::size_t kKeptOutput = 16 << 20;

} // namespace

ProgramRun::Outcome ProgramRun::run(const std::vector<std::string>& args, int seconds,
                                    std::string* output, int* error) {
    ProgramStart start;
    start.arguments = args;
    // A signal rescomp was started ignoring (nohup's SIGHUP) stays ignored in them too.
    start.keepIgnoredSignals = true;
    ProgramStreams streams;
    streams.output.kind = output ? ProgramSink::Kept : ProgramSink::Inherited;
    streams.errors.kind = ProgramSink::Inherited;
    streams.cap = kKeptOutput;
    ProgramResult result =
        RunProgram(start, std::move(streams), std::chrono::seconds(seconds), nullptr);
    // Copied before the outcome is looked at, so a failed or timed-out run also hands over
    // whatever output the result holds.
    if (output)
        *output = result.output;
    switch (result.outcome) {
    case ProgramResult::Outcome::NotStarted:
        if (error)
            *error = result.code;
        return Outcome::NotStarted;
    case ProgramResult::Outcome::TimedOut:
        return Outcome::TimedOut;
    default:
        return result.succeeded() ? Outcome::Succeeded : Outcome::Failed;
    }
}

ProgramRun::TemporaryFile::TemporaryFile(const std::string& folder, const char* prefix) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    Register& registered = theRegister();
    // Taken before the file is made: otherwise a signal between mkstemp and the insert would leave
    // a file that the register does not know.
    std::lock_guard<std::mutex> guard(registered.lock);
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return;
    close(fd);
    path_ = pattern;
    registered.files.insert(path_);
}

ProgramRun::TemporaryFile::~TemporaryFile() {
    if (path_.empty())
        return;
    Register& registered = theRegister();
    std::lock_guard<std::mutex> guard(registered.lock);
    unlink(path_.c_str());
    registered.files.erase(path_);
}

void ProgramRun::endRunsOnSignals() {
    EndBySignalsAfter([] {
        Register& registered = theRegister();
        registered.lock.lock(); // held to the end: no file is made after this
        // The runs end before their files are removed, so that no program is still writing to one.
        ChildProgram::endAllForGood();
        for (const std::string& file : registered.files)
            unlink(file.c_str());
    });
}
