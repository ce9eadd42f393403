// The launcher's compiled-in resources, its two dialogs (game not installed,
// installed) and its picture, and the ids of its dialogs, picture and
// buttons. Main thread only.
#pragma once

#include "platform/dialog/ResourceModule.h"

constexpr WORD IDD_NOT_INSTALLED = 105;
constexpr WORD IDD_INSTALLED = 106;
constexpr WORD IDB_LAUNCHER = 113;
// The dialogs' buttons: Install or Play, and Exit, which Escape and the close
// box press too.
constexpr int IDC_LAUNCH = IDOK;
constexpr int IDC_EXIT = IDCANCEL;

void AddLauncherResources(ResourceModule& module);
