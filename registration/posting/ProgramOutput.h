// What a program writes to its standard output, run with an argument vector
// (never a shell), standard input and errors closed. The output is cut at
// maxBytes; a program still running after the time, or when the calling
// thread's cancel descriptor can be read, is killed. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Empty when it cannot be started, was killed, or ended with a non-zero status.
std::optional<std::string> ProgramOutput(const std::vector<std::string>& argv,
                                         const std::string& input, std::size_t maxBytes,
                                         int seconds);

// The calling thread's cancel descriptor (< 0 for none).
void SetProgramCancel(int fd);
