// What a program writes to its standard output, run with an argument vector
// (never a shell) in a process group of its own: the input given is piped to
// its standard input, which then ends, and its errors are discarded. A
// program that writes more than maxBytes, runs past the time, or is still
// running when the cancel is given, is ended with what it started. Any
// thread.
#pragma once

#include "platform/kernel/Cancellation.h"

#include <optional>
#include <string>
#include <vector>

// Empty when it cannot be started, was ended, or ended with a non-zero
// status. cancel is null where nothing cancels the run.
std::optional<std::string> ProgramOutput(const std::vector<std::string>& argv,
                                         const std::string& input, std::size_t maxBytes,
                                         int seconds, const Cancellation* cancel);
