// The Windows-named calls that find a module's compiled-in resources. A
// resource stays loaded for the life of its module. Main thread only.
#pragma once

#include "platform/dialog/WinUser.h"

using HRSRC = struct HRSRC__*;
using HGLOBAL = void*;

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCEA(2);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCEA(5);

// NULL with ERROR_RESOURCE_NAME_NOT_FOUND when the module has no such resource.
HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
// FALSE, as Windows answers: there is nothing to free.
BOOL FreeResource(HGLOBAL loaded);
