// The install key: written by the installer under HKEY_LOCAL_MACHINE, read
// by the launcher. Any thread.
#pragma once

#include <string>

// "Software\Korvath and Zentrivo\Zentrivo\Zedaz 2\1.0"
std::string InstallKeyName();

inline const char* const installFolderValue = "Executable Directory";
inline const char* const installVersionValue = "Version";
inline const char* const installedVersion = "1.0";
