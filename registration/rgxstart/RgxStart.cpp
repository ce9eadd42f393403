// rgxStart HOUR MINUTE MONTH DAY YEAR PROGRAM [ARGUMENTS...]
// The register-later reminder's starter, run at login from the desktop's
// autostart entry that the wizard wrote. Once the local time given has come,
// it starts the program with its arguments (directly, never through a
// shell); before then it does nothing, and the entry stays for the next
// login. The program removes the entry when it starts.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <unistd.h>

extern char** environ;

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
    pid_t child = 0;
    if (posix_spawn(&child, argv[6], nullptr, nullptr, argv + 6, environ) != 0) {
        std::perror(argv[6]);
        return 1;
    }
    return 0;
}
