/*
 * Asks uname afresh on each call and returns its text or parsed numbers.
 */
#include "platform/kernel/SystemInfo.h"

#include <cstdio>
#include <sys/utsname.h>

std::string OperatingSystemName() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return names.sysname;
}

bool OperatingSystemRelease(int& major, int& minor, int& patch) {
    utsname names{};
    // Zeroed first, so numbers not read stay 0.
    major = minor = patch = 0;
    if (uname(&names) != 0)
        return false;
    return std::sscanf(names.release, "%d.%d.%d", &major, &minor, &patch) >= 1;
}
