// What the system tells of a running process, from /proc, for tests and benchmarks: each
// figure is -1 where it cannot be read (the process has ended).
#pragma once

#include <string>
#include <vector>

namespace ProcessFigures {

// A number of its status ("VmRSS:" gives its resident size in kilobytes, "Threads:" how many
// threads it runs).
long status(int processId, const std::string& key);
// The processor time it has used, in the system's and its own code, over all its threads.
double processorSeconds(int processId);
// The processor time one of its threads has used, in the system's and its own code.
double threadProcessorSeconds(int processId, int threadId);
// The processes it has started that run now.
std::vector<int> children(int processId);

} // namespace ProcessFigures
