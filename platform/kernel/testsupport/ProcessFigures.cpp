#include "platform/kernel/testsupport/ProcessFigures.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ProcessFigures {

namespace {

std::string folder(int processId) {
    return "/proc/" + std::to_string(processId);
}

// The user and system time of a process's or a thread's stat file, in seconds.
double processorSecondsOf(const std::string& statFile) {
    std::ifstream stat(statFile);
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The fields after the name, which is in parentheses and may hold blanks: the state is
    // the third field, user and system time the 14th and 15th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i)
        fields >> field;
    long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

long status(int processId, const std::string& key) {
    std::ifstream status(folder(processId) + "/status");
    for (std::string word; status >> word;) {
        long value = -1;
        if (word == key && status >> value)
            return value;
    }
    return -1;
}

double processorSeconds(int processId) {
    return processorSecondsOf(folder(processId) + "/stat");
}

double threadProcessorSeconds(int processId, int threadId) {
    return processorSecondsOf(folder(processId) + "/task/" + std::to_string(threadId) + "/stat");
}

std::vector<int> children(int processId) {
    const std::string id = std::to_string(processId);
    std::ifstream listed(folder(processId) + "/task/" + id + "/children");
    std::vector<int> found;
    for (int child; listed >> child;)
        found.push_back(child);
    return found;
}

} // namespace ProcessFigures
