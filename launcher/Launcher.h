// The CD start-up program: finds out from the install key whether the game is
// installed and offers Play or Install in one small dialog, then starts the
// game's program file from the installation folder or the installer "setup"
// from the launcher's own folder. It never runs twice at once and does
// nothing while the game runs. Main thread only.
#pragma once

#include "platform/dialog/WinUser.h"

#include <string>

// The size of the installation folder's buffer, its terminator included.
constexpr DWORD installFolderSize = 256;

// The program's entry; 0 in every case.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

// 1 when the install key names an installation folder (written into folder,
// installFolderSize bytes, always terminated) and the version "1.0"; else 0.
int IsProductInstalled(LPSTR folder);

// Starts the installer from the launcher's own folder; says so in a message
// box when it cannot.
void RunSetup(HINSTANCE instance);
// Starts the program "setup" of the folder (ending with "/"), looked up
// without regard to case; false when it cannot be started.
bool StartInstaller(const std::string& programFolder);
