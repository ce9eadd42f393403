// Starting a program with an argument vector, never through a shell: what to
// start and how (its arguments, environment, folder and signal handling),
// and the start of one that runs on by itself. ChildProgram and RunProgram
// start one that is watched and ended. Any thread.
#pragma once

#include <string>
#include <vector>

struct ProgramStart {
    // arguments[0] names the program: a name with a slash is that very file,
    // a bare name is looked up on the PATH. Each argument reaches it as it is.
    std::vector<std::string> arguments;
    // "NAME=value" settings added to the caller's environment, each taking
    // the place of the caller's setting of that name.
    std::vector<std::string> environment;
    // Its current folder; empty for the caller's.
    std::string folder;
    // No signal is blocked in the program, and each starts with its default
    // action, whatever the caller has set up for itself (a caller that leaves
    // SIGINT and SIGTERM to a watcher thread blocks them, and a program keeps
    // the mask it starts with). With this set, the signals the caller ignores
    // stay ignored in it, as under nohup.
    bool keepIgnoredSignals = false;
};

// Starts a program that runs on by itself, with the caller's standard
// streams, in a process group of its own (so what ends its starter's group
// does not end it); the caller reaps it. 0 with its process id, else the
// errno value of why it could not start.
int StartProgram(const ProgramStart& start, int& processId);
