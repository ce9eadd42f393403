/*
 * Runs real programs such as sh, cat and grep, and checks their output, outcome and exit code, and
 * what is left running after them. Most tests go through run(), which waits for the end; those
 * that must act between start and end hold a ChildProgram and call await first, then finish or
 * end. Scripts that leave a grandchild behind echo its process id, which the test reads from the
 * output and hands to endsSoon. The 30 s limits only stop a hang: one test expects a timeout, and
 * sets 300 ms.
 */
#include "platform/kernel/ChildProgram.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

ProgramStart command(std::vector<std::string> arguments) {
    ProgramStart start;
    start.arguments = std::move(arguments);
    return start;
}

ProgramResult run(std::vector<std::string> arguments, std::string input = {},
                  std::size_t cap = 64 * 1024, std::chrono::milliseconds limit = 30s) {
    ProgramStreams streams;
    streams.input = std::move(input);
    streams.cap = cap;
    return RunProgram(command(std::move(arguments)), std::move(streams), limit, nullptr);
}

// Whether the process (not necessarily ours) has ended within ten seconds.
bool endsSoon(int processId) {
    // A pidfd can watch a process that is not our child, as waitpid cannot, and a grandchild is
    // none. ESRCH means the process has already gone; another failure counts as not ended.
    int watch = static_cast<int>(::syscall(SYS_pidfd_open, processId, 0));
    if (watch < 0)
        return errno == ESRCH;
    pollfd ended{watch, POLLIN, 0};
    // The pidfd turns readable when the process ends, reaped or not. poll gives 0 after the ten
    // seconds and -1 on an error, so only 1 means ended.
    bool soon = ::poll(&ended, 1, 10000) == 1;
    ::close(watch);
    return soon;
}

// The standard signals (1 to 31) of a /proc/<id>/status line ("SigIgn:") in
// the text. The C library's posix_spawn leaves the two real-time signals it
// keeps for itself ignored.
unsigned long long signalSet(const std::string& status, const std::string& key) {
    std::size_t at = status.find(key);
    // All bits set equals none of the expected sets, so a missing line fails the test instead of
    // passing for an empty set.
    if (at == std::string::npos)
        return ~0ull;
    // The line holds a hexadecimal mask where bit n-1 stands for signal n; stoull skips the blank
    // after the key and stops at the line's end. The final mask keeps bits 0 to 30, signals 1 to
    // 31.
    return std::stoull(status.substr(at + key.size()), nullptr, 16) & ((1ull << 31) - 1);
}

TEST(RunProgram, PassesEachArgumentAsItIs) {
    const std::vector<std::string> arguments = {"a b",   "\"quoted\"", "",         "it's",
                                                "$HOME", "*",          "; echo no"};
    // printf repeats its format for each argument left, so each comes back bracketed on a line of
    // its own and the empty one shows as "[]". The backslash reaches printf, which makes the
    // newline.
    std::vector<std::string> command = {"printf", "[%s]\\n"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "[" + argument + "]\n";
    ProgramResult result = run(command);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, expected);
}

TEST(RunProgram, DeliversItsInputWholeAndSurvivesAProgramThatReadsNone) {
    // More than a pipe holds, so it is fed while the output is read.
    std::string input(1 << 20, 'x');
    for (std::size_t at = 0; at < input.size(); at += 61)
        input[at] = '\n';
    // The cap equals the input's size: output that just fills the cap is still whole.
    ProgramResult copied = run({"cat"}, input, input.size());
    EXPECT_TRUE(copied.succeeded());
    EXPECT_EQ(copied.output, input);
    // Its input closed unread: no SIGPIPE ends this process.
    ProgramResult ignored = run({"true"}, input);
    EXPECT_TRUE(ignored.succeeded());
}

TEST(RunProgram, KeepsOutputUpToTheCapAndEndsAProgramThatWritesMore) {
    const struct {
        std::vector<std::string> command;
        std::size_t cap;
        ProgramResult::Outcome outcome;
    } cases[] = {
        {{"head", "-c", "100", "/dev/zero"}, 100, ProgramResult::Outcome::Exited},
        {{"head", "-c", "100", "/dev/zero"}, 99, ProgramResult::Outcome::TooMuchOutput},
        {{"yes", "123456789"}, 100, ProgramResult::Outcome::TooMuchOutput}, // never ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0] + " with a cap of " + std::to_string(c.cap));
        ProgramResult result = run(c.command, "", c.cap);
        EXPECT_EQ(result.outcome, c.outcome);
        // The output is cut at the cap, not dropped: 100, 99 and 100 bytes for the three cases.
        EXPECT_EQ(result.output.size(), std::min<std::size_t>(c.cap, 100));
    }
}

TEST(RunProgram, TheDeadlineEndsTheWholeGroup) {
    // The grandchild holds the output open as long as it lives.
    ProgramResult result = run({"sh", "-c", "sleep 60 & echo $!; wait"}, "", 1024, 300ms);
    EXPECT_EQ(result.outcome, ProgramResult::Outcome::TimedOut);
    ASSERT_FALSE(result.output.empty());
    EXPECT_TRUE(endsSoon(std::stoi(result.output)));
}

TEST(ChildProgram, WhatItLeavesRunningEndsWithIt) {
    // The grandchild would hold the output open for a minute.
    ChildProgram program(command({"sh", "-c", "sleep 60 & echo $!"}), {});
    // Shorter than the sleep's 60 s: if await waited for the output to close, it would reach the
    // deadline and not return Ended.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    EXPECT_EQ(program.await(deadline, nullptr), ChildProgram::Wait::Ended);
    ASSERT_FALSE(program.output().empty());
    EXPECT_TRUE(endsSoon(std::stoi(program.output()))) << "before the program is reaped";
    EXPECT_TRUE(program.end().succeeded());
}

TEST(RunProgram, ReportsItsExitStatusOrTheSignalThatEndedIt) {
    const struct {
        std::string script;
        ProgramResult::Outcome outcome;
        // The exit status for Exited, the signal's number for Signalled.
        int code;
    } cases[] = {
        {"exit 0", ProgramResult::Outcome::Exited, 0},
        {"exit 3", ProgramResult::Outcome::Exited, 3},
        {"kill -TERM $$", ProgramResult::Outcome::Signalled, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ProgramResult result = run({"sh", "-c", c.script});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.code, c.code);
    }
}

TEST(RunProgram, SaysWhyAProgramDidNotStart) {
    TempFolder folder;
    folder.write("plain.txt", "not a program\n");
    const struct {
        std::vector<std::string> command;
        // For a program that did not start, the result's code is an errno value. An empty argument
        // list counts as a program not found.
        int error;
    } cases[] = {
        {{"zv-no-such-program"}, ENOENT},
        {{folder / "missing"}, ENOENT},
        {{folder / "plain.txt"}, EACCES},
        {{}, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.empty() ? "no arguments" : c.command[0]);
        ProgramResult result = run(c.command);
        EXPECT_EQ(result.outcome, ProgramResult::Outcome::NotStarted);
        EXPECT_EQ(result.code, c.error);
    }
}

TEST(ChildProgram, ACancelFromAnotherThreadEndsIt) {
    ChildProgram program(command({"sh", "-c", "echo $$; exec sleep 60"}), {});
    ASSERT_EQ(program.error(), 0);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Waiting for the echoed line makes sure the script is running before the cancel; exec then
    // turns the shell into the sleep under the same process id.
    auto started = [&] { return program.output().find('\n') != std::string::npos; };
    ASSERT_EQ(program.await(deadline, nullptr, started), ChildProgram::Wait::Satisfied);
    Cancellation cancel;
    // The cancel may come before finish begins to wait or during the wait; either way the outcome
    // must be Cancelled. The join keeps the thread from outliving the Cancellation it refers to.
    std::thread canceller([&] { EXPECT_TRUE(cancel.cancel()); });
    ProgramResult result = program.finish(deadline, &cancel);
    canceller.join();
    EXPECT_EQ(result.outcome, ProgramResult::Outcome::Cancelled);
    EXPECT_TRUE(endsSoon(program.processId()));
}

TEST(ChildProgram, StartsWhereAndWithWhatItIsTold) {
    TempFolder folder;
    ProgramStart start = command({"sh", "-c", "pwd; echo \"$ZV_GIVEN|$HOME\"; echo e >&2"});
    start.folder = folder.path();
    start.environment = {"ZV_GIVEN=given", "HOME=/elsewhere"};
    ProgramStreams streams;
    // Errors go to a file of their own, so the "e" must be missing from the output checked below.
    streams.errors = {ProgramSink::File, folder / "errors"};
    ProgramResult result = RunProgram(start, streams, 30s, nullptr);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, folder.path() + "\ngiven|/elsewhere\n");
    EXPECT_EQ(folder.read("errors"), "e\n");
}

TEST(ChildProgram, StartsWithNoSignalBlockedAndIgnoredOnesOnlyWhenAsked) {
    // A program that leaves SIGINT and SIGTERM to a watcher thread blocks them.
    sigset_t termination, before;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    // A new program inherits the blocked mask and the ignored signals of its starter, so both are
    // set here to show what the start resets.
    pthread_sigmask(SIG_BLOCK, &termination, &before);
    auto hangup = std::signal(SIGHUP, SIG_IGN);
    // Not through a shell: dash clears the mask it starts with.
    ProgramStart start = command({"grep", "^Sig", "/proc/self/status"});
    std::string plain = RunProgram(start, {}, 30s, nullptr).output;
    start.keepIgnoredSignals = true;
    std::string keeping = RunProgram(start, {}, 30s, nullptr).output;
    // Both settings are put back before the checks, so the tests that follow run with the original
    // ones.
    std::signal(SIGHUP, hangup);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    const unsigned long long hangupBit = 1ull << (SIGHUP - 1);
    EXPECT_EQ(signalSet(plain, "SigBlk:"), 0u);
    EXPECT_EQ(signalSet(plain, "SigIgn:"), 0u);
    EXPECT_EQ(signalSet(keeping, "SigBlk:"), 0u);
    EXPECT_EQ(signalSet(keeping, "SigIgn:"), hangupBit);
}

TEST(StartProgram, TheProgramRunsOnInAGroupOfItsOwn) {
    int child = 0;
    ASSERT_EQ(StartProgram(command({"sleep", "60"}), child), 0);
    // A group id equal to its own process id means the child leads a new group, so a signal sent
    // to the test's group does not reach it.
    EXPECT_EQ(::getpgid(child), child);
    ::kill(child, SIGKILL);
    int status = 0;
    // Getting the child's status here shows that StartProgram leaves the reaping to its caller.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
}

} // namespace
