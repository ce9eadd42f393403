// The running operating system, from uname: its name ("Linux") and the
// numbers of its kernel release. Any thread.
#pragma once

#include <string>

// Empty when it cannot be read.
std::string OperatingSystemName();
// The first three numbers of the release ("6.1.0-18-amd64" gives 6, 1, 0;
// a missing number reads as 0); false when there is no release.
bool OperatingSystemRelease(int& major, int& minor, int& patch);
