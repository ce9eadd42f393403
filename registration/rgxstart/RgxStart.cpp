// rgxStart HOUR MINUTE MONTH DAY YEAR PROGRAM [ARGUMENTS...]
// The register-later reminder's starter, run at login from the desktop's
// autostart entry that the wizard wrote. Once the local time given has come,
// it starts the program with its arguments (directly, never through a
// shell); before then it does nothing, and the entry stays for the next
// login. The program removes the entry when it starts.
#include "platform/kernel/ProgramStart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: rgxStart HOUR MINUTE MONTH DAY YEAR PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::tm due{};
    due.tm_hour = std::atoi(argv[1]);
    due.tm_min = std::atoi(argv[2]);
    due.tm_mon = std::atoi(argv[3]) - 1;
    due.tm_mday = std::atoi(argv[4]);
    due.tm_year = std::atoi(argv[5]) - 1900;
    due.tm_isdst = -1;
    std::time_t dueTime = std::mktime(&due);
    if (dueTime == static_cast<std::time_t>(-1))
        return 2;
    if (std::time(nullptr) < dueTime)
        return 0;
    ProgramStart start;
    start.arguments.assign(argv + 6, argv + argc);
    // The program is the file named, never one looked up on the PATH.
    if (start.arguments[0].find('/') == std::string::npos)
        start.arguments[0] = "./" + start.arguments[0];
    // It starts as this starter was started.
    start.keepIgnoredSignals = true;
    int child = 0;
    if (int error = StartProgram(start, child); error != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[6], std::strerror(error));
        return 1;
    }
    return 0;
}
